/*
 * Writes voucher rows to the ledger: one row for a new voucher, or use rows that consume a
 * customer's open ones. Both routes hand their work to sobBloqueio as a lambda, so the reads that
 * decide what to write happen under the same lock as the writes. The lambda's result becomes
 * gravado, and the number or the rest comes back beside it.
 */
#include "loyalty/vouchers/emissao_vales.h"

#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "core/session/transaccao_empresa.h"
#include "loyalty/vouchers/regras_vales.h"
#include "loyalty/vouchers/vales.h"
#include "rules/ravo/ravo_pricing_reads.h"
#include "rules/ravo/ravo_reads.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <optional>

namespace wd::loyalty::vales {

using namespace ravo_pricing;

bool sobBloqueio(const std::function<bool()> &corpo)
{
    ado::Connection &conn = gConnEmpresa();
    // Stays empty when the caller already holds a transaction; then nothing is committed or rolled
    // back here, and undoing a False body is left to the caller.
    std::optional<TransaccaoEmpresa> transaccao;
    if (!conn.inTransaction())
        transaccao.emplace(conn);
    bloqueiaClientes(conn);
    if (!corpo())
        return false; // the guard rolls its own transaction back
    if (transaccao)
        transaccao->commit();
    return true;
}

QString dataValidade(const QString &data)
{
    ado::Connection empresa;
    const QString duracao =
        LeCampoTabela(QStringLiteral("Vales_Config"), QStringLiteral("Duracao"), {}, {}, {}, empresa);
    // Rounds to whole days, so 30.5 counts as 31. A date that does not parse comes back unchanged.
    const qint64 dias = std::llround(ravo_reads::numero(duracao));
    const QDate dia = QDate::fromString(data.trimmed(), QStringLiteral("yyyy-MM-dd"));
    return dia.isValid() ? dia.addDays(dias).toString(QStringLiteral("yyyy-MM-dd")) : data;
}

Emissao emiteVale(const DocumentoVale &doc, Currency valor, const QString &observacao)
{
    Emissao out;
    const QString validade = dataValidade(doc.data);
    out.gravado = sobBloqueio([&] {
        out.numero = proximoNumeroVale(gConnEmpresa());
        // The empty fields and the zero amount stand where anulaVales passes the annulling
        // document and its part.
        return Vales().Lanca_Vales_Mov_bln(out.numero, {}, doc.cliente, doc.tipo, doc.numero, doc.data, valor, validade,
                                          {}, {}, {}, Currency(), observacao);
    });
    return out;
}

Anulacao anulaVales(const DocumentoVale &doc, Currency valor, const QString &observacao)
{
    Anulacao out;
    out.resto = valor;
    out.gravado = sobBloqueio([&] {
        Vales vales;
        const QList<Row> emitidos = linhas(
            gConnEmpresa(),
            QStringLiteral("Select NumeroVale,Serie,Tipo,Numero,Data,Vale_Total,DataValidade from Vales_Mov where "
                           "Cliente=? and Eliminado='N' and Descontado_Tipo='' order by NumeroVale,Serie"),
            {doc.cliente});
        for (const Row &r : emitidos) {
            const QString numero = texto(r[0]), serie = texto(r[1]);
            const Currency total = dinheiro(r[5]);
            const Currency usado = vales.Valor_Abatido_Vale_cur(numero, serie);
            if (usado >= total)
                continue;
            // With 50 to annul, a voucher of 30 with 10 used gives 20 and leaves 30; the next,
            // unused and worth 40, gives 30 and ends the loop. Skipping spent vouchers above keeps
            // this part from going negative and raising the rest.
            const Currency parte = std::min(total - usado, out.resto);
            out.resto -= parte;
            if (!vales.Lanca_Vales_Mov_bln(numero, serie, doc.cliente, texto(r[2]), texto(r[3]), texto(r[4]), total,
                                           texto(r[6]), doc.tipo, doc.numero, doc.data, parte, observacao)) {
                out.numeroRecusado = numero;
                return false;
            }
            if (out.resto <= Currency())
                break;
        }
        return true;
    });
    return out;
}

} // namespace wd::loyalty::vales
