#include "core/ediv/ediv.h"

#include "platform/runtime/codepage.h"
#include "platform/runtime/rt_error.h"

namespace wd {

// Each character's ANSI code has its bits inverted and its two halves
// exchanged; the transformation undoes itself, so both names scramble.
QString EDiv::Encrypt(const QString &Frase) const
{
    QString result;
    result.reserve(Frase.size());
    for (const QChar c : Frase)
        result += ansi::chr(BinToDec(InverteBin(DecToBin(ansi::asc(c)))));
    return result;
}

QString EDiv::Decrypt(const QString &Frase) const { return Encrypt(Frase); }

QString EDiv::DecToBin(int Num) const
{
    const QString digits = Num > 0 ? QString::number(Num, 2) : QString();
    return Zerar(digits, 8, QStringLiteral("0"), true);
}

QString EDiv::InverteBin(const QString &Bin) const
{
    QString inverted = Bin;
    for (QChar &c : inverted) {
        if (c == u'1')
            c = u'0';
        else if (c == u'0')
            c = u'1';
    }
    return inverted.mid(4, 4) + inverted.left(4);
}

int EDiv::BinToDec(const QString &Binario) const
{
    qint64 value = 0;
    for (const QChar c : Binario) {
        value = value * 2 + (c == u'1' ? 1 : 0);
        if (value > 32767)
            throw RtError(rterr::Overflow, QStringLiteral("Excedeu a capacidade"), QStringLiteral("EDiv.BinToDec"));
    }
    return int(value);
}

} // namespace wd
