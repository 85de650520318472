/*
 * Turns the stored value of a layout field into the text to print, and says whether it is a single
 * line or a long text to be wrapped. Formata_Valor_Campo reads the value, replaces month markers
 * and dates, then leaves early for observations, non-numeric text and amounts in words; what
 * remains is formatted as a number. An empty TextoCampo means that nothing is printed. Most steps
 * run under passaErro, so a failing one leaves the text of the step before.
 */
#include "printing/layouts/print_doc_2004.h"

#include "core/ediv/ediv.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "platform/runtime/format.h"
#include "platform/runtime/regional.h"
#include "printing/layouts/erros_passados.h"
#include "pricing/calculos.h"
#include "rules/listview/currency_conversion.h"
#include "rules/listview/text_completion.h"

#include <QDate>

namespace wd::printing::layouts {

namespace formata_valor_campo_cpp {

const QString kMarcaMes = QStringLiteral("[£]");

// The text before the month marker and the full name of the month its next
// three characters give (their leading digits; none is 0).
QString trocaMes(const QString &texto)
{
    // Whatever follows the marker is dropped, not only the digits: "Ref [£]12/2020" reads "12/",
    // takes 12, and returns "Ref " with the name of month 12.
    const qsizetype p = texto.indexOf(kMarcaMes);
    if (p < 0)
        return texto;
    const QString seguinte = texto.mid(p + kMarcaMes.size(), 3);
    qsizetype digitos = 0;
    while (digitos < seguinte.size() && seguinte.at(digitos).isDigit())
        ++digitos;
    const int mes = digitos > 0 ? seguinte.left(digitos).toInt() : 0;
    return texto.left(p) + gEDiv().Meses(mes, true);
}

// A "yyyy-mm-dd" text (a time may follow) as the field asks for it; other
// texts unchanged.
QString trocaData(const QString &texto, bool anoMesDia)
{
    if (texto.size() < 10 || texto.at(4) != u'-' || texto.at(7) != u'-' || !rt::isDate(texto))
        return texto;
    // Only the first ten characters are kept, so the time is lost in both forms: "2020-03-05
    // 10:00" becomes "2020-03-05" or "05-03-2020".
    const QDate d = QDate::fromString(texto.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return texto;
    return d.toString(anoMesDia ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("dd-MM-yyyy"));
}

// An amount of the company's default currency in the print currency; the
// amount as it is when the conversion fails.
Currency emMoedaImpressao(Currency valor, QString &Cambio)
{
    try {
        return pricing::Converte_Valor_Cambio(valor, Cambio, QStringLiteral("-"));
    } catch (const std::exception &) {
        return valor;
    }
}

rules::CurrencyCodes moedas()
{
    return {parametrosGerais().gCambioDefeito, parametrosGerais().gCambioEuro};
}

} // namespace formata_valor_campo_cpp

TextoCampo PrintDoc_2004::Formata_Valor_Campo(const CampoLayout &campo, const ado::Recordset &registo, QString &Cambio,
                                              OrigemSeccao origem)
{
    using namespace formata_valor_campo_cpp;
    using Forma = TextoCampo::Forma;
    const std::optional<Variant> valor = valorColuna(registo, campo.colunaValor());
    QString texto;
    passaErro([&] { texto = valor ? valor->toStringOrEmpty().trimmed() : QString(); });
    passaErro([&] { texto = trocaMes(texto); });
    passaErro([&] { texto = trocaData(texto, campo.dataAnoMesDia); });

    if (observacoes(campo)) {
        // Line sections get nothing for an observation field from this method.
        if (origem == OrigemSeccao::Linhas)
            return {};
        QString longo = texto;
        // The header prints the value as it is stored.
        if (origem == OrigemSeccao::Cabecalho)
            passaErro([&] { longo = valor ? valor->toStringOrEmpty() : QString(); });
        if (longo.trimmed().isEmpty())
            return {};
        return {Forma::Longo, longo};
    }
    // Words, dates and empty text leave here unchanged; everything below may count on a numeric
    // text.
    if (!Variant(texto).isNumeric())
        return {Forma::Linha, texto};

    if (campo.extenso == 1 && origem != OrigemSeccao::Linhas) {
        QString palavras;
        passaErro([&] { palavras = porExtenso(texto, campo.convcamb, Cambio); });
        // Also the way out when porExtenso failed: nothing is printed rather than the figures.
        if (palavras.trimmed().isEmpty())
            return {};
        return {Forma::Longo, palavras};
    }

    // Currency conversion happens only inside this block, so with either separator blank the
    // stored text is printed as it stands.
    if (!campo.sepmil.trimmed().isEmpty() && !campo.sepdec.trimmed().isEmpty()) {
        passaErro([&] {
            // Up to four decimals the amount goes through Currency; beyond that it stays a
            // Variant, so the extra decimals are not cut.
            if (campo.decimais <= 4) {
                Currency montante = Variant(texto).toCurrency();
                if (campo.convcamb != 0)
                    montante = emMoedaImpressao(montante, Cambio);
                texto = gEDiv().FDNum(montante, campo.decimais, 1, 3, campo.sepmil, campo.sepdec).trimmed();
                return;
            }
            Variant montante(texto);
            if (campo.convcamb != 0) {
                QString moeda = Cambio;
                const Variant convertido = rules::ConverteCambio_SEIS_Decimais(montante, moeda, QStringLiteral("-"),
                                                                              gConnEmpresa(), moedas());
                // An empty result keeps the unconverted amount.
                if (!convertido.isEmpty())
                    montante = convertido;
            }
            texto = rules::Formata_Texto_Valor(montante, campo.decimais, true).trimmed();
            const RegionalSettings &regional = RegionalSettings::current();
            if (QString(regional.decimalSeparator()) != campo.sepdec
                || QString(regional.thousandsSeparator()) != campo.sepmil) {
                // The "#" holds the place of the commas while the points change. With sepmil "."
                // and sepdec ",", "1,234.567890" becomes "1#234.567890", "1#234,567890" and then
                // "1.234,567890"; swapping directly would mix up the two separators.
                texto.replace(u',', u'#');
                texto.replace(QStringLiteral("."), campo.sepdec);
                texto.replace(QStringLiteral("#"), campo.sepmil);
            }
        });
    }
    bool zero = false;
    // Tests the formatted text, not the stored value: 0.004 printed with 2 decimals as "0.00"
    // counts as zero. If the text cannot be read, zero stays false and the text is printed.
    passaErro([&] { zero = TextoParaValor(texto, QStringLiteral(","), QStringLiteral(".")) == Currency(); });
    if (campo.naoImprimeZero && zero)
        return {};
    return {Forma::Linha, texto};
}

// Converts first, so that the words give the amount in the print currency. Errors from reading the
// text or building the words go to the caller; a failed conversion keeps the original amount.
QString porExtenso(const QString &texto, qint16 convcamb, QString &Cambio)
{
    Currency montante = Variant(texto).toCurrency();
    if (convcamb != 0)
        montante = formata_valor_campo_cpp::emMoedaImpressao(montante, Cambio);
    return gEDiv().Extenso(Variant(montante), Cambio);
}

} // namespace wd::printing::layouts
