#include "core/ediv/ediv.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/rt_error.h"
#include "ui/controls/valor.h"

#include <QLabel>

namespace wd::lookups {

namespace pesquisa_iva {

DefinicaoPesquisa iva()
{
    DefinicaoPesquisa d;
    d.tabela = QStringLiteral("TabIVA");
    d.colunasLista = QStringLiteral("Código,1200/Descrição,6000/Taxa,1000,D,Valor/");
    // MTaxaValor fills the rate column's hidden sort column.
    d.selectGrelha = QStringLiteral("Select Codigo,Descricao,Taxa,MTaxaValor=Right( '0000000000' + "
                                    "convert(varchar(10),Taxa),10) from TabIVA With (NoLock) ");
    d.validacao = QStringLiteral("Select Codigo,Descricao,Taxa from TabIVA Where NumRegisto>0 ");
    d.campos = camposPesquisa({{"Codigo", "Código"}, {"Descricao", "Descrição"}, {"Taxa", ""}, {"MTaxaValor", ""}});
    d.preparacao = zerar(2);
    d.mensagem = QStringLiteral("IVA Inexistente ou não pertence ao Movimento");
    d.tabelaSituacao = QStringLiteral("TabIva");
    return d;
}

} // namespace pesquisa_iva

QString AlvoTaxa::tipo() const
{
    if (m_valor)
        return QStringLiteral("VALOR");
    if (m_moeda)
        return QStringLiteral("CURRENCY");
    if (m_etiqueta)
        return QStringLiteral("LABEL");
    return m_outro ? QString::fromLatin1(m_outro->metaObject()->className()).toUpper() : QString();
}

void AlvoTaxa::daGrelha(const Variant &elemento)
{
    // The grid shows the rate with the program's own separators; read back
    // with the same ones it is the row's rate whatever they are.
    const Currency taxa = valorComoMostrado(elemento.toStringOrEmpty());
    if (m_valor) {
        if (elemento.isEmpty())
            m_valor->setValor(Variant());
        else
            m_valor->setValor(taxa);
    }
    if (m_moeda)
        *m_moeda = taxa;
    if (m_etiqueta)
        m_etiqueta->setText(gEDiv().FDNum(taxa, 2, 0, 0, QStringLiteral(","), QStringLiteral(".")).trimmed());
}

void AlvoTaxa::daLinha(const Variant &taxa)
{
    // A Null rate: the amount control takes it as 0, the others keep theirs.
    if (m_valor)
        m_valor->setValor(taxa);
    if (taxa.isNull())
        return;
    if (m_moeda)
        *m_moeda = taxa.toCurrency();
    if (m_etiqueta)
        m_etiqueta->setText(gEDiv().FDNum(taxa.toCurrency(), 2, 0, 0, QString(), QString()).trimmed());
}

void AlvoTaxa::repoe()
{
    if (m_valor)
        m_valor->setValor(Currency());
    if (m_etiqueta)
        m_etiqueta->setText(QStringLiteral("0.00"));
}

void PesquisaTabelas::IVA(QWidget *TXTtext, QWidget *lblLabel, AlvoTaxa varTaxa, MostraBrowse Mostra_Browse,
                          SqlAdicional strSQL_Adicional, const QString &strDefault_Label)
{
    static const DefinicaoPesquisa d = pesquisa_iva::iva();
    ChamadaPesquisa chamada(TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional, strDefault_Label);
    chamada.alvos.aposGrelha = [&varTaxa](const QList<Variant> &arr) { varTaxa.daGrelha(arr.value(3)); };
    chamada.alvos.aposValidacao = [&varTaxa](FimValidacao fim, const ado::Recordset *linha) {
        switch (fim) {
        case FimValidacao::Vazio:
        case FimValidacao::Inexistente: varTaxa.repoe(); break;
        case FimValidacao::Encontrado: varTaxa.daLinha(valorDaLinha(linha, QStringLiteral("Taxa")).value_or(Variant::null())); break;
        case FimValidacao::Falhou: break;
        }
    };
    executaPesquisa(d, chamada);
}

Currency PesquisaTabelas::IVAtaxa_cur(const QString &strCodigoIVA)
{
    ado::Recordset rs;
    try {
        rs.Open(QStringLiteral("select Taxa from TabIva with(nolock) where Codigo=") + db::sqlQuote(strCodigoIVA),
                gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    } catch (const RtError &) {
        return {};
    }
    Currency taxa;
    if (!rs.Eof()) {
        if (const auto v = valorDaLinha(&rs, QStringLiteral("Taxa")))
            taxa = v->toCurrency();
    }
    rs.Close();
    return taxa;
}

} // namespace wd::lookups
