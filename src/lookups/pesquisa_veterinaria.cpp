#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"

namespace wd::lookups {

namespace pesquisa_veterinaria {

// The box read as typed, the key and the description unqualified in the
// search fields and the code condition, qualified in the order and the
// grid's fields; a third grid column from an outer join where there is one.
DefinicaoPesquisa tabela(const char *nome, const char *chave, const char *tituloChave, const char *terceira,
                         const char *juncao, const char *lista, const char *mensagem)
{
    const QString t = QString::fromLatin1(nome);
    const QString k = QString::fromLatin1(chave);
    DefinicaoPesquisa d;
    d.tabela = t;
    d.colunaCodigo = d.colunaCondicao = d.campoCodigo = d.campoDefeito = k;
    d.campoBarra = QStringLiteral("Descricao");
    d.prefixoOrdem = t + QLatin1Char('.');
    d.colunasLista = QString::fromUtf8(lista);
    const QString colunas = t + QLatin1Char('.') + k + QLatin1Char(',') + t + QStringLiteral(".Descricao");
    d.selectGrelha = QStringLiteral("Select {distinct} ") + colunas + QString::fromLatin1(terceira)
                     + QStringLiteral(" from ") + t + QStringLiteral(" With (NoLock) ") + QString::fromLatin1(juncao)
                     + QStringLiteral("{join}");
    d.validacao = QStringLiteral("Select  {distinct} ") + colunas + QStringLiteral(" from ") + t
                  + QStringLiteral(" {join}  Where ") + t + QStringLiteral(".Numregisto>0 ");
    d.campos = {{},
                {t + QLatin1Char('.') + k, QString::fromUtf8(tituloChave)},
                {t + QStringLiteral(".Descricao"), QStringLiteral("Descrição")}};
    d.preparacao = comoEscrito();
    d.apara = false;
    d.mensagem = QString::fromUtf8(mensagem);
    return d;
}

DefinicaoPesquisa animais()
{
    DefinicaoPesquisa d = tabela("Vet_TabAnimais", "NumSanitario", "Nº Sanitario", ",CDescricao=IsNull(Clientes.Descricao,'')",
                                 "Left Outer Join Clientes  on Vet_TabAnimais.ProprietarioActual=Clientes.Codigo ",
                                 "Nº Sanitario,1200/Descrição,3500/Proprietário,3500/", "Animal não encontrado!");
    d.campos << QStringList{QStringLiteral("CDescricao"), QString()};
    return d;
}

DefinicaoPesquisa semen()
{
    DefinicaoPesquisa d = tabela("Vet_TabSemen", "NumSanitario", "Nº Sanitario", ",FDescricao=IsNull(Fornece.Descricao,'')",
                                 "Left Outer Join Fornece on Fornece.Codigo=Vet_TabSemen.Fornecedor ",
                                 "Nº Sanitario,1200/Descrição,3500/Fornecedor,3500", "Sémen não encontrado!");
    d.campos << QStringList{QStringLiteral("FDescricao"), QString()};
    return d;
}

void executa(const DefinicaoPesquisa &d, QWidget *TXTtext, QWidget *lblLabel, bool &Mostra_Browse,
             QString &strSQL_Adicional, const QString &strDefault_Label, const QString &strInnerJoin,
             const QString &strDistinct, std::optional<ado::Connection> &Connectta)
{
    ChamadaPesquisa chamada(TXTtext, lblLabel, Mostra_Browse, strSQL_Adicional, strDefault_Label);
    chamada.ligacao = ligacaoOuEmpresa(Connectta);
    chamada.strInnerJoin = strInnerJoin;
    chamada.strDistinct = strDistinct;
    executaPesquisa(d, chamada);
}

} // namespace pesquisa_veterinaria

#define WD_VETERINARIA(membro, definicao)                                                                          \
    void PesquisaTabelas::membro(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse,                  \
                                 SqlAdicional strSQL_Adicional, const QString &strDefault_Label, int,              \
                                 const QString &strInnerJoin, const QString &strDistinct, Ligacao Connectta)       \
    {                                                                                                              \
        static const DefinicaoPesquisa d = definicao;                                                              \
        pesquisa_veterinaria::executa(d, TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional, strDefault_Label,   \
                                      strInnerJoin, strDistinct, *Connectta);                                      \
    }

WD_VETERINARIA(Animal_Vet, pesquisa_veterinaria::animais())
WD_VETERINARIA(Semen_Vet, pesquisa_veterinaria::semen())
WD_VETERINARIA(Inseminador_Vet,
               pesquisa_veterinaria::tabela("Vet_Vendedores", "CodigoInseminador", "Inseminador", "", "",
                                            "Código,1200/Descrição,7000/", "Inseminador não encontrado!"))

#undef WD_VETERINARIA

} // namespace wd::lookups
