#include "core/session/session_state.h"
#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"
#include "rules/ravo/ravo.h"

namespace wd::lookups {

namespace pesquisa_clientes_fornecedores {

// The join and the distinct word go in both queries, so every column is
// qualified, the search fields too.
DefinicaoPesquisa clientes()
{
    DefinicaoPesquisa d;
    d.tabela = QStringLiteral("Clientes");
    d.colunaCondicao = QStringLiteral("Clientes.Codigo");
    d.prefixoOrdem = QStringLiteral("Clientes.");
    d.colunasLista = QStringLiteral("Código,1200/Descrição,3000/Contribuinte,1100/Morada,1000/Localidade,1000/"
                                    "Outra Descrição,2000/Telefone,1500/Telemóvel,1500/");
    d.selectGrelha = QStringLiteral(
        "Select {distinct} Clientes.Codigo,Clientes.Descricao,Clientes.Contribuinte,Clientes.Morada,Clientes.Local,"
        "Clientes.DescricaoOutra,Clientes.Telefone,Clientes.Telemovel from Clientes With (NoLock) {join}");
    d.validacao =
        QStringLiteral("Select  {distinct} Clientes.Codigo,Clientes.Descricao from Clientes {join}  Where Clientes.Numregisto>0 ");
    d.campos = camposPesquisa({{"Clientes.Codigo", "Código"},
                       {"Clientes.Descricao", "Descrição"},
                       {"Clientes.Contribuinte", "Contribuinte"},
                       {"Clientes.Morada", "Morada"},
                       {"Clientes.Local", "Localidade"},
                       {"Clientes.DescricaoOutra", "Outra Descrição"},
                       {"Clientes.Telefone", "Telefone"},
                       {"Clientes.Telemovel", "Telemóvel"}});
    d.preparacao = pelaRegra(&Ravo::Zerar_Cliente_str);
    d.mensagem = QStringLiteral("Cliente Inexistente ou não pode Movimentar nesta Opção!");
    d.tabelaSituacao = QStringLiteral("Clientes");
    return d;
}

// As Clientes with the member number, its own columns unqualified.
DefinicaoPesquisa clientesVornak()
{
    DefinicaoPesquisa d = clientes();
    d.colunaCondicao = QStringLiteral("Codigo");
    d.colunasLista = QStringLiteral("Código,1200/Descrição,6000/Vornak,1200/");
    d.selectGrelha = QStringLiteral(
        "Select {distinct} Clientes.Codigo,Clientes.Descricao,Clientes.NumVornak from Clientes With (NoLock) {join}");
    d.validacao = QStringLiteral("Select  {distinct} Clientes.Codigo,Clientes.Descricao,Clientes.NumVornak from "
                                 "Clientes {join}  Where Clientes.Numregisto>0 ");
    d.campos = camposPesquisa({{"Codigo", "Código"}, {"Descricao", "Descrição"}, {"NumVornak", "Vornak"}});
    return d;
}

DefinicaoPesquisa fornecedores()
{
    DefinicaoPesquisa d;
    d.tabela = QStringLiteral("Fornece");
    d.colunasLista =
        QStringLiteral("Código,1200/Descrição,3000/Contribuinte,1100/Morada,1000/Localidade,1000/Outra Descrição,2000/");
    d.selectGrelha =
        QStringLiteral("Select Codigo,Descricao,Contribuinte,Morada,Local,DescricaoOutra from Fornece With (NoLock) ");
    d.validacao = QStringLiteral("Select Codigo,Descricao from Fornece Where Numregisto>0 ");
    d.campos = camposPesquisa({{"Codigo", "Código"},
                       {"Descricao", "Descrição"},
                       {"Contribuinte", "Contribuinte"},
                       {"Morada", "Morada"},
                       {"Local", "Localidade"},
                       {"DescricaoOutra", "Outra Descrição"}});
    d.preparacao = pelaRegra(&Ravo::Zerar_Fornece_str);
    d.mensagem = QStringLiteral("Fornecedor Inexistente ou não pode Movimentar nestas Condições!");
    d.tabelaSituacao = QStringLiteral("Fornece");
    return d;
}

} // namespace pesquisa_clientes_fornecedores

void PesquisaTabelas::Clientes(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse,
                               SqlAdicional strSQL_Adicional, const QString &strDefault_Label, int,
                               const QString &strInnerJoin, const QString &strDistinct, Ligacao Connectta)
{
    static const DefinicaoPesquisa d = pesquisa_clientes_fornecedores::clientes();
    ChamadaPesquisa chamada(TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional, strDefault_Label);
    chamada.ligacao = ligacaoOuEmpresa(*Connectta);
    chamada.strInnerJoin = strInnerJoin;
    chamada.strDistinct = strDistinct;
    executaPesquisa(d, chamada);
}

void PesquisaTabelas::ClientesVornak(QWidget *TXTtext, QWidget *lblLabel, QWidget *lblVornak,
                                     MostraBrowse Mostra_Browse, SqlAdicional strSQL_Adicional,
                                     const QString &strDefault_Label, int, const QString &strInnerJoin,
                                     const QString &strDistinct, Ligacao Connectta)
{
    static const DefinicaoPesquisa d = pesquisa_clientes_fornecedores::clientesVornak();
    ChamadaPesquisa chamada(TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional, strDefault_Label);
    chamada.ligacao = ligacaoOuEmpresa(*Connectta);
    chamada.strInnerJoin = strInnerJoin;
    chamada.strDistinct = strDistinct;
    chamada.alvos.aposGrelha = [lblVornak](const QList<Variant> &arr) {
        mudaTexto(lblVornak, arr.value(3).toStringOrEmpty());
    };
    // An empty code leaves the number shown; a failed check too.
    chamada.alvos.aposValidacao = [lblVornak](FimValidacao fim, const ado::Recordset *linha) {
        if (fim == FimValidacao::Inexistente) {
            mudaTexto(lblVornak, QString());
        } else if (fim == FimValidacao::Encontrado) {
            if (const auto numero = valorDaLinha(linha, QStringLiteral("NumVornak")))
                mudaTexto(lblVornak, numero->toStringOrEmpty());
        }
    };
    executaPesquisa(d, chamada);
}

void PesquisaTabelas::Fornecedores(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse,
                                   SqlAdicional strSQL_Adicional, const QString &strDefault_Label, int,
                                   Ligacao Connectta)
{
    static const DefinicaoPesquisa d = pesquisa_clientes_fornecedores::fornecedores();
    ChamadaPesquisa chamada(TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional, strDefault_Label);
    chamada.ligacao = ligacaoOuEmpresa(*Connectta);
    executaPesquisa(d, chamada);
}

} // namespace wd::lookups
