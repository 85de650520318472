#include "posting/closing/lanc_mov_caixa.h"

#include "core/ediv/ediv.h"
#include "core/logs/log_geral.h"
#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "posting/closing/colunas_iva.h"
#include "posting/closing/escrita_fecho.h"
#include "pricing/calculos.h"
#include "rules/ravo/ravo.h"

#include <QScopeGuard>

#include <array>
#include <optional>

namespace wd::posting::fecho {

Currency LancamentoMovCaixa::valor(int k) const
{
    return std::array<Currency, 4>{curValor1, curValor2, curValor3, curValor4}[k - 1];
}
Currency LancamentoMovCaixa::desconto(int k) const
{
    return std::array<Currency, 4>{curDesconto1, curDesconto2, curDesconto3, curDesconto4}[k - 1];
}
Currency LancamentoMovCaixa::valIva(int k) const
{
    return std::array<Currency, 4>{curValIva1, curValIva2, curValIva3, curValIva4}[k - 1];
}
const QString &LancamentoMovCaixa::tabIva(int k) const
{
    return *std::array<const QString *, 4>{&strTabIva1, &strTabIva2, &strTabIva3, &strTabIva4}[k - 1];
}
Currency LancamentoMovCaixa::taxIva(int k) const
{
    return std::array<Currency, 4>{curTaxIva1, curTaxIva2, curTaxIva3, curTaxIva4}[k - 1];
}

namespace lanc_mov_caixa_cpp {

using text::isBlank;

// An amount in the company's currency, rounded by one cash level.
Currency emCaixa(Currency valor, QString cambio, const ArredondamentoNivel &nivel)
{
    return ArredondaValor(pricing::Converte_Valor_Cambio(valor, cambio, QStringLiteral("+")), nivel.decimais, nivel.modo);
}

// The moment given, when it has a full time of day after 2000; else the
// server's clock.
Date momento(const Date &dado, const ado::Connection &conn)
{
    const QDateTime m = dado.toDateTime();
    if (m.date().year() > 2000 && m.time().hour() != 0 && m.time().minute() != 0 && m.time().second() != 0)
        return dado;
    return gRavo().Get_DataSysServer(conn);
}

// One row for the pass's payment form and total: the ValorTotal stored, or
// nothing when the document already has a row of that form.
std::optional<Currency> escreveLinha(LancamentoMovCaixa &a, const QString &data, const QString &ano)
{
    const ArredondamentoCaixa &arr = parametrosGerais().gArredondamentoCaixa;
    ado::Recordset rs;
    const auto fecha = qScopeGuard([&] { FechaSemErro(rs); });
    // The unique index of the key refuses a row that another writer slipped
    // in between this look and the insert.
    rs.Open(QStringLiteral("Select * from movcaixa where tipo=") + db::sqlQuote(a.strTipo)
                + QStringLiteral(" and numero=") + db::sqlQuote(a.strNumero) + QStringLiteral(" and ano=")
                + db::sqlQuote(ano) + QStringLiteral(" and PagaComo=") + db::sqlQuote(a.strPagaComo),
            a.Conn, ado::adOpenDynamic, ado::adLockOptimistic);
    if (!rs.Eof())
        return std::nullopt;
    const auto set = [&](const QString &c, const Variant &v) { rs(c).setValue(v); };
    rs.AddNew();
    set(QStringLiteral("Caixa"), a.strCaixa);
    set(QStringLiteral("Data"), data);
    // A refund form moves no cash; its row is read on the company connection.
    const QString reembolso = LeCampoTabela(QStringLiteral("PagaComo"), QStringLiteral("Reembolso"),
                                            QStringLiteral("Codigo"), a.strPagaComo, {}, gConnEmpresa());
    set(QStringLiteral("Afecta"), reembolso.trimmed().toDouble() == 1.0 ? QStringLiteral("NA") : a.strAfecta);
    set(QStringLiteral("Tipo"), text::trimSpaces(a.strTipo));
    set(QStringLiteral("Numero"), a.strNumero);
    set(QStringLiteral("Ano"), ano);
    set(QStringLiteral("PagaComo"), a.strPagaComo);
    set(QStringLiteral("Armazem"), a.strArmazem);
    std::array<Currency, 5> valor, desconto;
    for (int k = 1; k <= 4; ++k) {
        valor[k] = emCaixa(a.valor(k), a.strCambio, arr.mercadoria);
        desconto[k] = emCaixa(a.desconto(k), a.strCambio, arr.descontos);
        set(kValor[k - 1], valor[k]);
        set(kDesconto[k - 1], desconto[k]);
        set(kValIva[k - 1], emCaixa(a.valIva(k), a.strCambio, arr.iva));
    }
    const Currency total = emCaixa(a.curTotal, a.strCambio, arr.total);
    set(QStringLiteral("ValorTotal"), total);
    for (int k = 1; k <= 4; ++k) {
        set(kTabIva[k - 1], a.tabIva(k));
        set(kTaxIva[k - 1], a.taxIva(k));
    }
    for (int k = 1; k <= 4; ++k)
        set(kIvaIntra[k - 1], gRavo().IVA_IntraComunitario_cur(a.tabIva(k), valor[k] - desconto[k],
                                                               QStringLiteral("CX"), a.strCaixa));
    set(QStringLiteral("Cambio"), a.strCambio);
    set(QStringLiteral("ValCambio"),
        TextoParaValor(LeCampoTabela(QStringLiteral("Cambios"), QStringLiteral("Valor"), QStringLiteral("Codigo"),
                                     a.strCambio, {}, gConnEmpresa()),
                       QStringLiteral(","), QStringLiteral(".")));
    set(QStringLiteral("Observa"), a.strObserva);
    set(QStringLiteral("NomeEntidade"), a.strNomeEntidade);
    set(QStringLiteral("Integrou"), QStringLiteral("N"));
    set(QStringLiteral("Utilizador"), gUtilizador());
    const Date dataSys = momento(a.dtMomento, a.Conn);
    set(QStringLiteral("DataSys"), dataSys);
    set(QStringLiteral("Estado"), QStringLiteral("N"));
    set(QStringLiteral("Estado_Motivo"), QString());
    set(QStringLiteral("Estado_DataSys"), dataSys);
    set(QStringLiteral("Estado_Utilizador"), gUtilizador());
    set(QStringLiteral("Hora"), dataSys.toHourMinute());
    set(QStringLiteral("IdentificaMovBanco"), a.strIdentificaMovBanco);
    rs.Update();
    rs.Close();
    return total;
}

bool lanca(LancamentoMovCaixa &a)
{
    if (text::trimSpaces(a.strAfecta).toUpper() == QLatin1String("NA"))
        return false;
    if (a.Conn.State() != ado::adStateOpen)
        a.Conn = gConnEmpresa();
    if (!TransaccaoAberta(a.Conn))
        return false;
    if (isBlank(a.strCambio))
        a.strCambio = parametrosGerais().gCambioDefeito;
    if (isBlank(a.strArmazem))
        a.strArmazem = parametrosGerais().gArmazem;
    const QString data = gEDiv().PData(a.strData);
    const QString ano = data.left(4);
    const Currency totalDado = a.curTotal;
    const bool comLista = !a.ListaPagamentos.isEmpty();
    const qsizetype passagens = comLista ? a.ListaPagamentos.size() : 1;
    bool resultado = false;
    Currency soma;
    for (qsizetype i = 0; i < passagens; ++i) {
        if (comLista) {
            const LinhaPagamentoCaixa &linha = a.ListaPagamentos[i];
            a.curTotal = TextoParaValor(linha.strValor, QStringLiteral(","), QStringLiteral("."));
            a.strPagaComo = linha.strPagaComo;
            if (!(a.curTotal > Currency()))
                continue;
        }
        const std::optional<Currency> escrito = escreveLinha(a, data, ano);
        if (!escrito) {
            resultado = false;
            continue;
        }
        soma += *escrito;
        QString utilizador;
        bool forcar = false;
        RegistaLogGeral(QStringLiteral("CA"), QStringLiteral("N"), a.strTipo, a.strNumero, ano, a.strCaixa, {},
                        QStringLiteral("Forma Pag. -> ") + a.strPagaComo, a.strDescricao, a.curTotal, utilizador,
                        a.Conn, forcar);
        resultado = true;
    }
    return resultado && soma == totalDado;
}

} // namespace lanc_mov_caixa_cpp

bool LancMovCaixa(LancamentoMovCaixa &a)
{
    return lanc_mov_caixa_cpp::lanca(a);
}

} // namespace wd::posting::fecho
