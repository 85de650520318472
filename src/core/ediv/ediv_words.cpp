/*
 * Spells a money amount in Portuguese words with its currency, for example 21.50 as "Vinte e Um
 * Escudos e Cinquenta Centavos". EDiv::Extenso drops the sign, rounds to cents and pads the digits
 * to a fixed 12-character text, which Writer walks from left to right. Each digit method appends
 * its own word and returns whether the joining text for that position follows. Some words depend
 * on neighbouring digits, so Writer also looks ahead and back in the padded text.
 */
#include "core/ediv/ediv.h"

#include "core/money/amount_text.h"
#include "platform/runtime/rt_error.h"

namespace wd {

namespace ediv_words {
namespace {

const char *const kUnits[] = {"", "Um", "Dois", "Tres", "Quatro", "Cinco", "Seis", "Sete", "Oito", "Nove"};
const char *const kTens[] = {"", "Dez", "Vinte", "Trinta", "Quarenta", "Cinquenta", "Sessenta", "Setenta",
                             "Oitenta", "Noventa"};
const char *const kTeens[] = {"Dez", "Onze", "Doze", "Treze", "Catorze", "Quinze", "Dezasseis", "Dezassete",
                              "Dezoito", "Dezanove"};
const char *const kHundreds[] = {"", "Cento", "Duzentos", "Trezentos", "Quatrocentos", "Quinhentos",
                                 "Seiscentos", "Setecentos", "Oitocentos", "Novecentos"};

struct CurrencyWords {
    QString unit;
    QString units;
    QString zero;
    QString cent;
    QString cents;
};

CurrencyWords wordsFor(const QString &cambio, const QString &defaultCode, const QString &euroCode)
{
    CurrencyWords w;
    // Both tests run, so the euro wins if the two codes are equal. Another code leaves all five
    // texts empty, and the amount is spelled without a currency name.
    if (cambio.isEmpty() || cambio == defaultCode) {
        w = {QStringLiteral(" Escudo"), QStringLiteral(" Escudos"), QStringLiteral(" Zero Escudos"),
             QStringLiteral(" Centavo"), QStringLiteral(" Centavos")};
    }
    if (cambio == euroCode) {
        w = {QStringLiteral(" Euro"), QStringLiteral(" Euros"), QStringLiteral(" Zero Euros"),
             QStringLiteral(" Cêntimo"), QStringLiteral(" Cêntimos")};
    }
    return w;
}

// The amount's words, position by position over its 12-character working
// text: hundreds, tens and units of millions (1-3), of thousands (4-6) and of
// units (7-9), the point (10) and the cents (11-12).
class Writer {
public:
    Writer(const QString &working, Currency amount, const CurrencyWords &words)
        : m_w(working), m_amount(amount), m_words(words)
    {
    }

    QString write()
    {
        for (int pos = 1; pos <= 12; ++pos) {
            if (pos == 10) {
                point();
                continue;
            }
            if (at(pos) == u' ')
                continue;
            const int d = digit(pos);
            bool join = true;
            // (pos - 1) % 3 gives the place in the group: 0 for hundreds (1, 4, 7), 1 for tens (2,
            // 5, 8, 11), 2 for units (3, 6, 9, 12). Position 10 would count as hundreds, hence the
            // earlier continue.
            switch ((pos - 1) % 3) {
            case 0:
                join = hundreds(pos, d);
                break;
            case 1:
                if (d == 1) {
                    // A teen: the units position adds no word of its own,
                    // only its joining text.
                    m_out += QLatin1String(kTeens[digit(pos + 1)]);
                    ++pos;
                } else {
                    join = tens(pos, d);
                }
                break;
            default:
                join = units(pos, d);
                break;
            }
            if (join)
                m_out += joining(pos);
        }
        return m_out;
    }

private:
    QChar at(int pos) const { return m_w.at(pos - 1); }
    // digitValue gives -1 for a character that is no digit, and the result indexes the word
    // tables, so write() has to pass over blanks and the point first.
    int digit(int pos) const { return at(pos).digitValue(); }
    QString span(int from, int to) const { return m_w.mid(from - 1, to - from + 1); }
    bool allSpaces(int from, int to) const { return span(from, to).trimmed().isEmpty(); }
    QString cents() const { return span(11, 12); }

    bool hundreds(int pos, int d)
    {
        const bool restZero = span(pos + 1, pos + 2) == QLatin1String("00");
        if (d == 1) {
            if (!restZero) {
                m_out += QLatin1String("Cento");
                return true;
            }
            // 100 alone is "Cem", while 1100 is "Mil e Cem", because position 6 is then filled.
            m_out += QLatin1String(pos == 7 && !allSpaces(1, 6) ? "e Cem" : "Cem");
            return false;
        }
        if (d == 0)
            return false;
        m_out += QLatin1String(kHundreds[d]);
        return !restZero;
    }

    bool tens(int pos, int d)
    {
        if (d == 0)
            return false;
        m_out += QLatin1String(kTens[d]);
        return at(pos + 1) != u'0';
    }

    bool units(int pos, int d)
    {
        if (d == 1) {
            if (pos == 3 && allSpaces(1, 2)) {
                m_out += QStringLiteral("Um Milhão ");
                return false;
            }
            // 1234 starts with "Mil " rather than "Um Mil ", and 1001234 has the same "Mil " after
            // "Um Milhão ". Returning false keeps joining() from adding a second " Mil ".
            if (pos == 6 && (span(4, 6) == QLatin1String("001") || allSpaces(1, 5))) {
                m_out += QLatin1String("Mil ");
                return false;
            }
        }
        // A zero has no word, yet its group may still need one: 20000 gets its " Mil " through the
        // 0 at position 6. Cents of 00 end without a cent name.
        if (d == 0)
            return !(pos == 12 && cents() == QLatin1String("00"));
        m_out += QLatin1String(kUnits[d]);
        return true;
    }

    QString joining(int pos) const
    {
        switch (pos) {
        case 3:
            return QStringLiteral(" Milhões ");
        case 6:
            // Round millions take "De" before the currency name, whose text begins with a blank:
            // 2000000 gives "Dois Milhões De Escudos".
            if (span(4, 9) == QLatin1String("000000"))
                return QStringLiteral("De");
            return span(4, 6) != QLatin1String("000") ? QStringLiteral(" Mil ") : QString();
        case 9:
            return {};
        case 12:
            return cents() == QLatin1String("01") ? m_words.cent : m_words.cents;
        default:
            return QStringLiteral(" e ");
        }
    }

    void point()
    {
        // Below one unit no currency name is written, so 0.50 is only "Cinquenta Centavos";
        // exactly zero gets its own phrase.
        const qint64 whole = m_amount.scaled() / Currency::Scale;
        if (whole == 1)
            m_out += m_words.unit;
        else if (whole > 1)
            m_out += m_words.units;
        else if (m_amount.scaled() == 0)
            m_out += m_words.zero;
        if (m_amount.scaled() > Currency::Scale && cents() != QLatin1String("00"))
            m_out += QLatin1String(" e ");
    }

    const QString &m_w;
    Currency m_amount;
    const CurrencyWords &m_words;
    QString m_out;
};

} // namespace
} // namespace ediv_words

QString EDiv::Extenso(const Variant &Var0, const QString &Cambio) const
{
    Currency amount = Var0.toCurrency();
    if (amount.scaled() < 0)
        amount = Currency::fromScaled(-amount.scaled());
    const ediv_words::CurrencyWords words = ediv_words::wordsFor(Cambio, m_defaultCurrency, m_euroCurrency);
    amount = money::roundHalfAway(amount, 2);
    const QString text = money::maskText(amount, 2, false);
    // 999999999,99 fills the 12 characters exactly; a tenth whole digit would shift the positions
    // Writer relies on.
    if (text.size() > 12) {
        throw RtError(rterr::InvalidProcedureCall,
                      QStringLiteral("O valor %1 não pode ser escrito por extenso: o limite é 999.999.999,99.")
                          .arg(text),
                      QStringLiteral("EDiv.Extenso"));
    }
    // Writer keeps references to the padded temporary and to words. The temporary lives only until
    // this full expression ends, so write() must be called within it.
    return ediv_words::Writer(text.rightJustified(12, u' '), amount, words).write();
}

} // namespace wd
