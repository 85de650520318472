#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/db/ado/recordset.h"
#include "platform/runtime/rt_error.h"

namespace wd::lookups {

namespace pesquisa_bonus_farmacias {

// Bonus movements have no description: both prefixes search the number.
DefinicaoPesquisa movBonus()
{
    DefinicaoPesquisa d;
    d.tabela = QStringLiteral("MovBonus");
    d.colunaCodigo = d.colunaCondicao = d.campoCodigo = d.campoDefeito = d.campoBarra = QStringLiteral("Numero");
    d.colunaDescricao = QStringLiteral("Bonus");
    d.colunasLista = QStringLiteral("Número,2200/Valor Bónus,2000,D,Valor/Data,2000,C,Data/Validade,2000,C,Data/");
    d.selectGrelha = QStringLiteral("Select Numero,Bonus,DataMov,DataValidade from MovBonus With (NoLock) ");
    d.validacao = QStringLiteral("Select Numero,Bonus,DataMov,DataValidade from MovBonus Where NumRegisto>0 ");
    d.campos = {{},
                {QStringLiteral("Numero"), QStringLiteral("Número")},
                {QStringLiteral("Bonus"), QString()},
                {QStringLiteral("DataMov"), QString()},
                {QStringLiteral("DataValidade"), QString()}};
    d.preparacao = zerar(8);
    d.mensagem = QStringLiteral("Bónus Inexistente");
    return d;
}

DefinicaoPesquisa produtosFacturaRest()
{
    DefinicaoPesquisa d = tabelaDeCodigos(QStringLiteral("ProdutosFacturaREST"), QStringLiteral(" "), zerar(2),
                                          QStringLiteral("Registo Inexistente"));
    d.colunasLista = QStringLiteral("Código,1200/Descrição,5000/Dt. Inicial,1000,,Data/Dt. Final,1000,,Data/");
    d.selectGrelha = QStringLiteral("Select Distinct Codigo,Descricao,DataInicial,DataFinal from ProdutosFacturaREST "
                                    "With (NoLock) ");
    d.validacao = QStringLiteral("Select Distinct Codigo,Descricao,DataInicial,DataFinal from ProdutosFacturaREST "
                                 "Where NumRegisto>0 ");
    d.campos = camposPesquisa({{"Codigo", "Código"},
                               {"Descricao", "Descrição"},
                               {"DataInicial", "Data Inicial"},
                               {"DataFinal", "Data Final"}});
    return d;
}

// The value reaches the grid as text named MValor; a search on it filters
// on the conversion itself.
DefinicaoPesquisa itensWPelnor()
{
    DefinicaoPesquisa d = tabelaDeCodigos(QStringLiteral("Pelnor_TabItens"), QStringLiteral(" "), zerar(5),
                                          QStringLiteral("Item Inexistente ou não pode ser movimentado nesta opção."));
    d.colunasLista = QStringLiteral("Código,1200/Descrição,5000/Tipo Mov.,1000,C/Valor-Percentagem,1000,D,VALOR/");
    d.selectGrelha = QStringLiteral("Select Codigo,Descricao,Tipo,MValor=Convert(varchar (20),Valor) from "
                                    "Pelnor_TabItens With (NoLock) ");
    d.campos = camposPesquisa({{"Codigo", "Código"}, {"Descricao", "Descrição"}, {"tipo", "Tipo Mov."}});
    d.campos << QStringList{QStringLiteral("Convert(varchar (20),Valor)"), QStringLiteral("Valor"), QStringLiteral("MValor")};
    return d;
}

} // namespace pesquisa_bonus_farmacias

void PesquisaTabelas::MovBonus(QWidget *txtNumero, Variant &curBonus, MostraBrowse Mostra_Browse,
                               SqlAdicional strSQL_Adicional, const QString &strDefault_Label)
{
    static const DefinicaoPesquisa d = pesquisa_bonus_farmacias::movBonus();
    bool &mostra = *Mostra_Browse;
    ChamadaPesquisa chamada(txtNumero, nullptr, mostra, *strSQL_Adicional, strDefault_Label);
    chamada.alvos.aposGrelha = [&curBonus](const QList<Variant> &arr) {
        curBonus = valorComoMostrado(arr.size() > 2 ? arr[2].toStringOrEmpty() : QString());
    };
    chamada.alvos.aposValidacao = [&curBonus](FimValidacao fim, const ado::Recordset *linha) {
        if (fim == FimValidacao::Vazio || fim == FimValidacao::Inexistente) {
            curBonus = QString();
        } else if (fim == FimValidacao::Encontrado) {
            try {
                curBonus = (*linha)(QStringLiteral("Bonus")).Value();
            } catch (const RtError &) {
            }
        }
    };
    MotorPesquisa motor(d, chamada);
    motor.apara();
    motor.modo();
    if (motor.entradaDirecta()) {
        motor.preparaCodigo();
        motor.acrescentaCondicaoCodigo();
    }
    motor.campoPorDefeito();
    curBonus = Variant::fromInteger(0);
    if (mostra)
        motor.grelha();
    else
        motor.valida();
    if (motor.texto().trimmed().isEmpty() && curBonus.toStringOrEmpty().trimmed().isEmpty())
        curBonus = strDefault_Label;
}

WD_MEMBRO_DEFINIDO(Produtos_FacturaREST, pesquisa_bonus_farmacias::produtosFacturaRest())
WD_MEMBRO_DEFINIDO(Itens_WPelnor, pesquisa_bonus_farmacias::itensWPelnor())
WD_MEMBRO_DEFINIDO(Farmacias, tabelaDeCodigos(QStringLiteral("Farmacias"), QStringLiteral(" "), zerar(4),
                                              QStringLiteral("Farmacia Inexistente")))

} // namespace wd::lookups
