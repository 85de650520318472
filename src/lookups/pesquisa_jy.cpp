#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"
#include "lookups/produtos_comum.h"

namespace wd::lookups {

namespace pesquisa_jy {

DefinicaoPesquisa tabela(const char *nome, const char *mensagem)
{
    return tabelaQualificada(QString::fromLatin1(nome), zerar(5), QString::fromUtf8(mensagem));
}

// The nomenclature's BASE rows: the grid's condition is its own, the check
// carries it in its text (with no record test), strDistinct is not read.
DefinicaoPesquisa bases()
{
    DefinicaoPesquisa d = tabela("Jy_Nomenclatura", "Base Inexistente");
    d.selectGrelha = QStringLiteral("Select Distinct Jy_Nomenclatura.Codigo,Jy_Nomenclatura.Descricao from "
                                    "Jy_Nomenclatura With (NoLock)  {join}");
    d.condicaoGrelha = [] { return QStringLiteral(" and Jy_Nomenclatura.Tipo='BASE' "); };
    d.validacao = QStringLiteral("Select Jy_Nomenclatura.Codigo,Jy_Nomenclatura.Descricao from Jy_Nomenclatura {join} "
                                 "Where Jy_Nomenclatura.Tipo='BASE'  ");
    return d;
}

DefinicaoPesquisa processos()
{
    DefinicaoPesquisa d;
    d.tabela = QStringLiteral("Jy_Producao");
    d.colunaCodigo = QStringLiteral("Processo");
    d.colunaCondicao = d.campoCodigo = d.campoDefeito = QStringLiteral("Jy_Producao.Processo");
    d.campoBarra = QStringLiteral("Jy_Producao.Descricao");
    d.colunasLista = QStringLiteral("Processo,1200/Descrição,7000/");
    d.selectGrelha = QStringLiteral("Select Distinct Jy_Producao.Processo,Jy_Producao.Descricao from Jy_Producao With (NoLock) ");
    d.validacao = QStringLiteral("Select Top 1 Jy_Producao.Processo,Jy_Producao.Descricao from Jy_Producao Where "
                                 "Jy_Producao.NumRegisto>0 ");
    d.campos = camposPesquisa({{"Processo", "Processo"}, {"Descricao", "Descrição"}});
    d.preparacao = zerar(8);
    d.mensagem = QStringLiteral("Processo Inexistente");
    return d;
}

// Products narrowed by a module's table, through the product rules.
DefinicaoPesquisa produtos(const QString &lista, const QString &grelha, const QString &validacao)
{
    DefinicaoPesquisa d;
    d.tabela = QStringLiteral("Produtos");
    d.colunaCondicao = d.campoCodigo = d.campoDefeito = QStringLiteral("Produtos.Codigo");
    d.campoBarra = QStringLiteral("Produtos.Descricao");
    d.colunasLista = lista;
    d.selectGrelha = grelha;
    d.validacao = validacao;
    d.campos = camposPesquisa({{"Produtos.Codigo", "Código"}, {"Produtos.Descricao", "Descrição"}});
    d.preparacao = regrasProduto();
    d.mensagem = QStringLiteral("Produto inexistente ou não pode ser movimentado nesta Opção");
    return d;
}

const QString &validacaoAcabados()
{
    static const QString v = QStringLiteral(
        "Select top 1 Produtos.Codigo,Produtos.Descricao,Jy_Nomenclatura.Base from Produtos With (NoLock) Inner Join "
        "Jy_Nomenclatura With (NoLock) on (Jy_Nomenclatura.ProdutoAcabado=Produtos.Codigo and "
        "Jy_Nomenclatura.Tipo='PA') Where Produtos.NumRegisto>0 ");
    return v;
}

// With the base columns the grid lists the base and searches its
// description by the joined column (shown under its alias).
DefinicaoPesquisa acabadosComBase()
{
    DefinicaoPesquisa d = produtos(
        QStringLiteral("Código,1800/Descrição,3600/Base,800,C/Descrição da Base,2000/"),
        QStringLiteral("Select Distinct Produtos.Codigo,Produtos.Descricao,Jy_Nomenclatura.Base,"
                       "MBaseDescricao=Jy_NomenclaturaAUX.Descricao from Produtos With (NoLock)  Inner Join "
                       "Jy_Nomenclatura With (NoLock) on (Jy_Nomenclatura.ProdutoAcabado=Produtos.Codigo and "
                       "Jy_Nomenclatura.Tipo='PA') left outer join Jy_Nomenclatura as Jy_NomenclaturaAUX with (NoLock) "
                       "on Jy_NomenclaturaAUX.Codigo=Jy_Nomenclatura.Base  "),
        validacaoAcabados());
    d.campos << QStringList{QStringLiteral("Jy_Nomenclatura.Base"), QStringLiteral("Base")}
             << QStringList{QStringLiteral("Jy_NomenclaturaAUX.Descricao"), QStringLiteral("Descrição da base"),
                            QStringLiteral("MBaseDescricao")};
    return d;
}

DefinicaoPesquisa acabadosSemBase()
{
    DefinicaoPesquisa d = produtos(
        QStringLiteral("Código,1800/Descrição,6400/Base,0,C/Descrição da Base,0/"),
        QStringLiteral("Select Distinct Produtos.Codigo,Produtos.Descricao from Produtos With (NoLock) Inner Join "
                       "Jy_Nomenclatura With (NoLock) on (Jy_Nomenclatura.ProdutoAcabado=Produtos.Codigo and "
                       "Jy_Nomenclatura.Tipo='PA')  "),
        validacaoAcabados());
    d.campos << QStringList{QString(), QString()} << QStringList{QString(), QString()};
    return d;
}

DefinicaoPesquisa materiasPrimas()
{
    return produtos(QStringLiteral("Código,1800/Descrição,6400"),
                    QStringLiteral("Select Distinct Produtos.Codigo,Produtos.Descricao from Produtos With (NoLock)  "
                                   "Inner Join Jy_ProducaoMP With (NoLock) on Jy_ProducaoMP.ProdutoMPrima=Produtos.Codigo "),
                    QStringLiteral("Select top 1 Produtos.Codigo,Produtos.Descricao from Produtos With (NoLock) Inner "
                                   "Join Jy_ProducaoMP With (NoLock) on Jy_ProducaoMP.ProdutoMPrima=Produtos.Codigo  "
                                   "Where Produtos.NumRegisto>0 "));
}

void executa(const DefinicaoPesquisa &d, QWidget *TXTtext, QWidget *lblLabel, bool &Mostra_Browse,
             QString &strSQL_Adicional, const QString &strDefault_Label, const QString &strInnerJoin,
             const QString &strDistinct)
{
    ChamadaPesquisa chamada(TXTtext, lblLabel, Mostra_Browse, strSQL_Adicional, strDefault_Label);
    chamada.strInnerJoin = strInnerJoin;
    chamada.strDistinct = strDistinct;
    executaPesquisa(d, chamada);
}

} // namespace pesquisa_jy

#define WD_JY(membro, definicao)                                                                                   \
    void PesquisaTabelas::membro(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse,                  \
                                 SqlAdicional strSQL_Adicional, const QString &strDefault_Label,                   \
                                 const QString &strInnerJoin, const QString &strDistinct)                          \
    {                                                                                                              \
        static const DefinicaoPesquisa d = definicao;                                                              \
        pesquisa_jy::executa(d, TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional, strDefault_Label,            \
                             strInnerJoin, strDistinct);                                                           \
    }

WD_JY(Jy_Agrupamentos, pesquisa_jy::tabela("Jy_TabAgrupamentos", "Agrupamento Inexistente"))
WD_JY(Jy_Bases, pesquisa_jy::bases())
WD_JY(Jy_Seccoes, pesquisa_jy::tabela("Jy_TabSeccoes", "Secção Inexistente"))
WD_JY(Jy_ItensDespesa, pesquisa_jy::tabela("Jy_TabItensDespesa", "Item de despesa inexistente"))
WD_JY(Jy_Classificacoes, pesquisa_jy::tabela("Jy_TabClassificacao", "Classificação Inexistente"))

#undef WD_JY

void PesquisaTabelas::Jy_ProdutosAcabados(QWidget *txtCodigo, QWidget *lblDescricao, QWidget *txtBase,
                                          MostraBrowse Mostra_Browse, SqlAdicional strSQL_Adicional,
                                          const QString &strDefault_Label, bool blnMostraBase)
{
    static const DefinicaoPesquisa comBase = pesquisa_jy::acabadosComBase();
    static const DefinicaoPesquisa semBase = pesquisa_jy::acabadosSemBase();
    if (pesquisa_produtos::abreEquivalencias(txtCodigo))
        return;
    ChamadaPesquisa chamada(txtCodigo, lblDescricao, *Mostra_Browse, *strSQL_Adicional, strDefault_Label);
    // The base from element 3 whatever the grid showed (empty without the
    // base columns); from the row's Base after a check; emptied with an
    // unknown code, kept for an empty one or a Null.
    chamada.alvos.aposGrelha = [txtBase](const QList<Variant> &arr) {
        mudaTexto(txtBase, arr.size() > 3 ? arr[3].toStringOrEmpty() : QString());
    };
    chamada.alvos.aposValidacao = [txtBase](FimValidacao fim, const ado::Recordset *linha) {
        if (fim == FimValidacao::Inexistente)
            mudaTexto(txtBase, QString());
        else if (const auto base = valorDaLinha(linha, QStringLiteral("Base")))
            mudaTexto(txtBase, base->toStringOrEmpty());
    };
    executaPesquisa(blnMostraBase ? comBase : semBase, chamada);
}

void PesquisaTabelas::Jy_ProdutosMPrimas(QWidget *txtCodigo, QWidget *lblDescricao, MostraBrowse Mostra_Browse,
                                         SqlAdicional strSQL_Adicional, const QString &strDefault_Label)
{
    static const DefinicaoPesquisa d = pesquisa_jy::materiasPrimas();
    if (pesquisa_produtos::abreEquivalencias(txtCodigo))
        return;
    executaPesquisa(d, txtCodigo, lblDescricao, *Mostra_Browse, *strSQL_Adicional, strDefault_Label);
}

WD_MEMBRO_DEFINIDO(Jy_Processos, pesquisa_jy::processos())

} // namespace wd::lookups
