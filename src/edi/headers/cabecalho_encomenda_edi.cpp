/*
 * Prepares the values that the electronic header of an order starts with, keyed by control name.
 * carregaCabecalhoEncomenda begins with blanks and two defaults, then for a supplier fills them
 * from its EDI_Fornece row, the order's general remark and the current time. The row's Para_
 * columns decide which controls are put in pedidos and whether mostra is set. normalizaDataHora
 * separately brings typed dates to one format.
 */
#include "edi/headers/cabecalho_encomenda_edi.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "edi/common/edi_consultas.h"
#include "edi/sending/ambiente_envio.h"
#include "platform/db/ado/recordset.h"
#include "rules/ravo/ravo.h"

#include <QDate>
#include <QRegularExpression>

namespace wd::edi {

// These names are the keys that carregaCabecalhoEncomenda blanks at the start. The two "cmb"
// controls are not among them and get their defaults there.
const QStringList &caixasCabecalhoEncomenda()
{
    static const QStringList caixas = {
        "txtTextoLivre1", "txtTextoLivre2", "txtTextoLivre3", "txtTextoLivre4", "txtTextoLivre5",
        "txtDataHoraEntregaDesejada", "txtDataHoraLimiteEntrega", "txtReferencia1", "txtReferencia2",
        "txtReferencia3", "txtReferencia4", "txtReferencia5", "txtCodigoLocalEntrega", "txtNomeLocalEntrega",
        "txtMoradaLocalEntrega", "txtLocalidadeLocalEntrega", "txtCodigoPostalLocalEntrega",
        "txtCodigoPaisLocalEntrega", "txtModoTransporte", "txtCodigoCondicoesEntrega", "txtFormaPagamento",
    };
    return caixas;
}

const QSet<QString> &caixasActivasEncomenda()
{
    static const QSet<QString> activas = {
        "cmbTipoDocumento", "cmbTipoEncomenda", "txtDataHoraEntregaDesejada", "txtDataHoraLimiteEntrega",
        "txtNomeLocalEntrega", "txtMoradaLocalEntrega", "txtLocalidadeLocalEntrega", "txtCodigoPostalLocalEntrega",
        "txtCodigoPaisLocalEntrega", "txtModoTransporte", "txtCodigoCondicoesEntrega",
    };
    return activas;
}

// Gives "yyyy-MM-dd HH:mm": "5/3/2024 9:07" becomes "2024-03-05 09:07", and a date alone gets
// 00:00. Text that is not a recognised, valid date comes back exactly as given, untrimmed, so a
// caller cannot tell from the call itself that it failed.
QString normalizaDataHora(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    // The place of the four-digit year keeps the two patterns apart. Day first accepts "-" or "/",
    // year first only "-", so "2024/03/05" is returned unchanged.
    static const QRegularExpression dma(QStringLiteral(
        R"(^(\d{1,2})[-/](\d{1,2})[-/](\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    static const QRegularExpression amd(QStringLiteral(
        R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    int ano = 0, mes = 0, dia = 0, hora = 0, minuto = 0;
    if (const auto m = dma.match(t); m.hasMatch()) {
        dia = m.captured(1).toInt(), mes = m.captured(2).toInt(), ano = m.captured(3).toInt();
        // A time that is missing captures as empty text, which toInt turns into 0. Seconds are
        // matched but dropped.
        hora = m.captured(4).toInt(), minuto = m.captured(5).toInt();
    } else if (const auto m2 = amd.match(t); m2.hasMatch()) {
        ano = m2.captured(1).toInt(), mes = m2.captured(2).toInt(), dia = m2.captured(3).toInt();
        hora = m2.captured(4).toInt(), minuto = m2.captured(5).toInt();
    } else {
        return texto;
    }
    const QDate data(ano, mes, dia);
    // The patterns check only the number of digits; this catches 31/02/2024 or 25:00.
    if (!data.isValid() || hora > 23 || minuto > 59)
        return texto;
    return data.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + QStringLiteral("%1:%2").arg(hora, 2, 10, QLatin1Char('0')).arg(minuto, 2, 10, QLatin1Char('0'));
}

CabecalhoEncomendaEdi carregaCabecalhoEncomenda(const QString &strCliente, const QString &strObservacaoGeral,
                                                const QString &strGDataPrevistaEntrega, const QString &strCliFor)
{
    CabecalhoEncomendaEdi c;
    // Gives each listed control an entry, so the early returns below still hand back a complete
    // set of keys.
    for (const QString &caixa : caixasCabecalhoEncomenda())
        c.valores.insert(caixa, QString());
    c.valores[QStringLiteral("cmbTipoDocumento")] = QStringLiteral("9   -  Original");
    c.valores[QStringLiteral("cmbTipoEncomenda")] = QStringLiteral("220 - Encom. Normal");
    // Any kind other than "F" keeps the blanks and defaults, without touching the database.
    if (strCliFor != QLatin1String("F"))
        return c;
    try {
        ado::Recordset rs =
            consulta(gConnEmpresa(), QStringLiteral("Select * from EDI_Fornece Where Fornece=?"), {strCliente});
        // A supplier without an EDI row is not an error: it gets the same defaults, with parceiro,
        // descricao and ean not filled in.
        if (rs.Eof()) {
            rs.Close();
            return c;
        }
        const auto coluna = [&](const QString &nome) { return rs(nome).Value().toString(); };
        const bool txt = rs(QStringLiteral("TipoFicheiroExportar")).Value().toStringOrEmpty() == QLatin1String("TXT");
        // The length of one free text depends on the export format, and is also the slice size
        // used for the general remark below.
        c.comprimentoTextos = txt ? 70 : 150;
        c.parceiro = coluna(QStringLiteral("Fornece"));
        ado::Connection conn;
        c.descricao = LeCampoTabela(QStringLiteral("Fornece"), QStringLiteral("Descricao"), QStringLiteral("Codigo"),
                                    c.parceiro, QString(), conn);
        c.ean = coluna(QStringLiteral("Fornece_EAN"));
        // Read once, so that both date fields come from the same moment.
        const QDateTime agora = agoraEnvio();
        c.valores[QStringLiteral("txtDataHoraEntregaDesejada")] =
            gEDiv().PData(strGDataPrevistaEntrega) + u' ' + agora.time().toString(QStringLiteral("HH:mm"));
        c.valores[QStringLiteral("txtDataHoraLimiteEntrega")] =
            agora.date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00");
        for (int i = 1; i <= 5; ++i)
            c.valores[QStringLiteral("txtTextoLivre%1").arg(i)] = coluna(QStringLiteral("TextoLivre%1").arg(i));
        // Must follow the loop above, because the remark replaces all five stored texts. At a
        // length of 70, the first takes characters 0 to 69 and the second 70 to 139; anything past
        // 350 is dropped, and a short remark leaves the later ones empty.
        if (ligado(rs(QStringLiteral("PreencheObsGeralEncFornece")).Value()) && !strObservacaoGeral.trimmed().isEmpty()) {
            const QString obs = Ravo::Tira_Enter_Texto_str(strObservacaoGeral);
            for (int i = 0; i < 5; ++i)
                c.valores[QStringLiteral("txtTextoLivre%1").arg(i + 1)] = obs.mid(i * c.comprimentoTextos, c.comprimentoTextos);
        }
        // When the flag column is on, puts the given controls in pedidos and sets mostra; a flag
        // that is off changes nothing, so one flag being on is enough for mostra.
        const auto aplica = [&](const QStringList &controlos, const char *pergunta) {
            if (!ligado(rs(QLatin1String(pergunta)).Value()))
                return;
            for (const QString &controlo : controlos)
                c.pedidos.insert(controlo);
            c.mostra = true;
        };
        aplica({"txtTextoLivre1", "txtTextoLivre2", "txtTextoLivre3", "txtTextoLivre4", "txtTextoLivre5"},
               "Para_TextoLivre");
        QStringList referencias;
        for (int i = 1; i <= 5; ++i) {
            c.valores[QStringLiteral("txtReferencia%1").arg(i)] = coluna(QStringLiteral("Referencia%1").arg(i));
            referencias << QStringLiteral("txtReferencia%1").arg(i);
        }
        // One flag covers all five references, as one does for the free texts, while the fields
        // below each have their own.
        aplica(referencias, "Para_Referencias");
        const std::pair<const char *, const char *> campos[] = {
            {"CodigoLocalEntrega", "txt"},     {"FormaPagamento", "txt"},           {"TipoDocumento", "cmb"},
            {"TipoEncomenda", "cmb"},          {"NomeLocalEntrega", "txt"},         {"MoradaLocalEntrega", "txt"},
            {"LocalidadeLocalEntrega", "txt"}, {"CodigoPostalLocalEntrega", "txt"}, {"CodigoPaisLocalEntrega", "txt"},
            {"CodigoCondicoesEntrega", "txt"}, {"ModoTransporte", "txt"},
        };
        // Each name serves three times: TipoDocumento is the column read, "cmbTipoDocumento" the
        // control and "Para_TipoDocumento" the flag. For the two "cmb" fields the column's value
        // replaces the default set at the start.
        for (const auto &[col, prefixo] : campos) {
            const QString controlo = QLatin1String(prefixo) + QLatin1String(col);
            c.valores[controlo] = coluna(QLatin1String(col));
            aplica({controlo}, (QByteArray("Para_") + col).constData());
        }
        rs.Close();
    } catch (const std::exception &e) {
        // An error partway is reported and not passed on. The values filled in so far are kept,
        // but mostra is taken back even if a flag had already set it.
        c.mostra = false;
        Erros(e, QStringLiteral("Abrir Definições no Encerrar Doc. Electrónico"), QStringLiteral("Abrir Registo"));
    }
    return c;
}

} // namespace wd::edi
