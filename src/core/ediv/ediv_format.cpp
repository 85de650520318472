#include "core/ediv/ediv.h"
#include "core/ediv/ediv_amount.h"

#include "core/money/amount_text.h"
#include "core/text/vb_text.h"
#include "platform/runtime/format.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/rt_error.h"

#include <QVarLengthArray>

#include <algorithm>

namespace wd {

namespace ediv_format {
namespace {

const char *const kMonthsShort[] = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun",
                                    "Jul", "Ago", "Set", "Out", "Nov", "Dez"};

int fieldWidth(int code)
{
    switch (code) {
    case 1:
        return 8;
    case 2:
        return 14;
    case 3:
        return 18;
    default:
        return 0;
    }
}

// The amount grouped by threes, then its separators, then its field; written
// straight into its text (lists format thousands of amounts per load).
QString formatInField(Currency amount, int decimals, int align, int widthCode, QStringView thousands,
                      QStringView decimal)
{
    const int width = fieldWidth(widthCode);
    if (width == 0)
        return {};
    const int d = qBound(0, decimals, 6);
    const qint64 scaled = money::roundHalfAway(amount, qMin(d, 4)).scaled();
    const quint64 magnitude = scaled < 0 ? quint64(0) - quint64(scaled) : quint64(scaled);
    quint64 whole = magnitude / 10000;
    const unsigned fraction = unsigned(magnitude % 10000);
    char16_t digits[20];
    int count = 0;
    do {
        digits[count++] = char16_t(u'0' + whole % 10);
        whole /= 10;
    } while (whole);

    QVarLengthArray<char16_t, 64> text;
    if (scaled < 0)
        text.append(u'-');
    for (int i = count - 1; i >= 0; --i) {
        text.append(digits[i]);
        if (i > 0 && i % 3 == 0)
            text.append(reinterpret_cast<const char16_t *>(thousands.utf16()), thousands.size());
    }
    text.append(reinterpret_cast<const char16_t *>(decimal.utf16()), decimal.size());
    const char16_t places[4] = {char16_t(u'0' + fraction / 1000), char16_t(u'0' + fraction / 100 % 10),
                                char16_t(u'0' + fraction / 10 % 10), char16_t(u'0' + fraction % 10)};
    text.append(places, qMin(d, 4));
    for (int i = 4; i < d; ++i)
        text.append(u'0');

    // A text longer than its field keeps its first characters.
    const qsizetype kept = align == 1 || align == 2 ? qMin<qsizetype>(text.size(), width) : text.size();
    const auto chars = reinterpret_cast<const QChar *>(text.constData());
    switch (align) {
    case 1: {
        QString field(width, u' ');
        std::copy(chars, chars + kept, field.data());
        return field;
    }
    case 2: {
        QString field(width, u' ');
        std::copy(chars, chars + kept, field.data() + (width - kept));
        return field;
    }
    default:
        return QString(chars, kept);
    }
}

QString outOfTable(int index) { return QString::number(index) + QStringLiteral(" - Não Defenido"); }

} // namespace

QString fdNumSemPreenchimento(Currency amount, int decimals, int widthCode, QStringView thousands,
                              QStringView decimal)
{
    // Unaligned, the text is neither padded nor cut: cut here as the field would.
    QString text = formatInField(amount, qBound(0, decimals, 6), 0, widthCode, thousands, decimal);
    text.truncate(fieldWidth(widthCode));
    return text;
}

QString fdNumAparado(Currency amount, int decimals)
{
    const RegionalSettings &regional = RegionalSettings::current();
    const QChar mil = regional.thousandsSeparator();
    const QChar dec = regional.decimalSeparator();
    // A blank separator may end the cut text, where trimming takes it too.
    if (mil.isSpace() || dec.isNull() || dec.isSpace())
        return gEDiv().FDNum(amount, decimals).trimmed();
    return fdNumSemPreenchimento(amount, decimals, 3, mil.isNull() ? QStringView() : QStringView(&mil, 1),
                                 QStringView(&dec, 1));
}

} // namespace ediv_format

QString EDiv::FDNum(Currency Numero, qint32 NumDec, int Align, int MCompRet, QString SMil, QString SDec) const
{
    const RegionalSettings &regional = RegionalSettings::current();
    // The regional separators are viewed in place, never copied into texts.
    const QChar milRegional = regional.thousandsSeparator();
    const QChar decRegional = regional.decimalSeparator();
    QStringView mil = SMil;
    if (text::isBlank(SMil))
        mil = milRegional.isNull() ? QStringView() : QStringView(&milRegional, 1);
    QStringView dec = SDec;
    if (text::isBlank(SDec))
        dec = decRegional.isNull() ? QStringView() : QStringView(&decRegional, 1);
    if (dec.isEmpty())
        dec = u".";
    if (Align == 0)
        Align = 1;
    if (MCompRet == 0)
        MCompRet = 3;
    return ediv_format::formatInField(Numero, qBound(0, NumDec, 6), Align, MCompRet, mil, dec);
}

QString EDiv::XX_Segura_FDNum(Currency Numero, qint32 NumDec, int Align, int MCompRet, QString SMil,
                              QString SDec) const
{
    if (text::isBlank(SMil))
        SMil = QStringLiteral(",");
    if (text::isBlank(SDec))
        SDec = QStringLiteral("$");
    return ediv_format::formatInField(Numero, qBound(0, NumDec, 4), Align, MCompRet, SMil, SDec);
}

Currency EDiv::Arredonda(Currency Num, int NumCasas, int Comp) const
{
    Q_UNUSED(Comp) // the digit places of the mask never cut digits
    if (NumCasas < 0 || NumCasas > 4) {
        tell(QStringLiteral("O Número de casas Decimais tem que ser  entre (0 e 4)"));
        return Currency();
    }
    return money::roundHalfAway(Num, NumCasas);
}

Variant EDiv::ArredondaDez(Currency Numero, int UpDown) const
{
    const qint64 whole = money::roundHalfAway(Numero, 0).scaled() / Currency::Scale;
    qint64 tens = whole / 10 * 10; // toward zero
    // Upward a single digit has no tens: it goes to the first ten on its side.
    if (UpDown > 0)
        tens += whole < 0 ? -10 : 10;
    return Variant(Currency::fromScaled(tens * Currency::Scale));
}

QString EDiv::Zerar(const QString &Texto, int Nchar, const QString &Caracter, bool blnZerarEsquerda) const
{
    const QChar fillChar = Caracter.isEmpty() ? QChar(u'0') : Caracter.at(0);
    const QString trimmed = text::trimSpaces(Texto);
    const qsizetype width = qMax<qsizetype>(Nchar, trimmed.size());
    const QString fill(width - trimmed.size(), fillChar);
    return blnZerarEsquerda ? fill + trimmed : trimmed + fill;
}

QString EDiv::GData(const QString &mdata) const
{
    if (mdata.isEmpty())
        return {};
    // A date as the documents keep it is only turned around (lists show thousands).
    if (rt::storedDay(mdata)) {
        const QChar *c = mdata.constData();
        const QChar dmy[10] = {c[8], c[9], u'-', c[5], c[6], u'-', c[0], c[1], c[2], c[3]};
        return QString(dmy, 10);
    }
    const std::optional<Date> date = rt::parseRegionalDate(mdata);
    return date ? date->toDmy() : QString();
}

QString EDiv::PData(const QString &mdata) const
{
    if (mdata.isEmpty())
        return {};
    const std::optional<Date> date = rt::parseRegionalDate(mdata);
    return date ? date->toYmd() : QString();
}

qint32 EDiv::DataToMinutes(const Variant &mdata) const
{
    const QTime time = mdata.toDate().time();
    return time.hour() * 60 + time.minute();
}

QString EDiv::Meses(int Index, bool Completo) const
{
    if (Index < 1 || Index > 12)
        return ediv_format::outOfTable(Index);
    return Completo ? m_months.at(Index - 1) : QString::fromLatin1(ediv_format::kMonthsShort[Index - 1]);
}

QString EDiv::Dias(int Index, bool Completo) const
{
    static const QStringList full{QStringLiteral("Domingo"),      QStringLiteral("Segunda Feira"),
                                  QStringLiteral("Terça Feira"),  QStringLiteral("Quarta Feira"),
                                  QStringLiteral("Quinta Feira"), QStringLiteral("Sexta Feira"),
                                  QStringLiteral("Sábado")};
    static const QStringList shortNames{QStringLiteral("Dom"), QStringLiteral("Seg"), QStringLiteral("Ter"),
                                        QStringLiteral("Qua"), QStringLiteral("Qui"), QStringLiteral("Sex"),
                                        QStringLiteral("Sáb")};
    if (Index < 1 || Index > 7)
        return ediv_format::outOfTable(Index);
    return Completo ? full.at(Index - 1) : shortNames.at(Index - 1);
}

QString EDiv::MesesStr(int Mes) const
{
    if (Mes < 1 || Mes > 12)
        throw RtError(rterr::SubscriptOutOfRange, QStringLiteral("Índice fora do intervalo"),
                      QStringLiteral("EDiv.MesesStr"));
    return m_months.at(Mes - 1);
}

int EDiv::BoolToInt(bool MValor) const { return MValor ? 1 : 0; }

bool EDiv::IntToBool(int MValor) const
{
    if (MValor == 1)
        return true;
    if (MValor != 0)
        tell(QStringLiteral("Esta Função só deve ser utilizada com valores de 1 e 0"));
    return false;
}

Variant EDiv::IsNulo(const Variant &Value1, const Variant &Value2) const
{
    return Value1.isNull() ? Value2 : Value1;
}

QString EDiv::eselChave(const QString &Chave, const QString &Lista) const
{
    if (Lista.isEmpty())
        return {};
    QStringList entries = Lista.split(u';');
    entries.removeLast(); // the text after the last ";" is not an entry
    const QString wanted = Chave.toUpper();
    for (const QString &entry : std::as_const(entries)) {
        const qsizetype colon = entry.indexOf(u':');
        if (colon < 0)
            continue; // an entry without a description cannot match
        if (entry.left(colon).toUpper() == wanted)
            return entry.mid(colon + 1);
    }
    return {};
}

void EDiv::GetArg(const QString &MCommand, QStringList &Argv, int &Argc) const
{
    const int spaces = int(MCommand.count(u' '));
    if (spaces == 0) {
        Argv = QStringList{QString(), MCommand};
        Argc = 1;
        return;
    }
    Argv = QStringList(spaces + 2);
    Argc = spaces + 1;
    int next = 1;
    qsizetype wordStart = 0;
    // The character right after a space is never taken as a separator.
    for (qsizetype i = 0; i < MCommand.size(); ++i) {
        if (MCommand.at(i) != u' ')
            continue;
        Argv[next++] = text::trimSpaces(MCommand.mid(wordStart, i - wordStart));
        wordStart = i + 1;
        ++i;
    }
    if (next < Argv.size())
        Argv[next] = MCommand.mid(wordStart);
}

} // namespace wd
