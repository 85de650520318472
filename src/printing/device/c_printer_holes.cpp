#include "printing/device/c_printer.h"

#include "core/session/amounts.h"
#include "core/session/session_state.h"

#include <QStringList>

namespace wd::printing {

namespace c_printer_holes_cpp {

// The text without the characters that are the regional separators (and,
// when asked, without its minus signs).
QString semSeparadores(const QString &text, bool semMenos)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const QString one(ch);
        if (one == gSepMilhares() || one == gSepDecimal() || (semMenos && ch == u'-'))
            continue;
        out += ch;
    }
    return out;
}

} // namespace c_printer_holes_cpp

void cPrinter::PrintStringNosBuracos(const QString &strToPrint, float sngLinha, float sngCol, float DistChar,
                                     float WidthBuracos, QString &Sentido, bool TiraSeparadores)
{
    QString text = strToPrint.trimmed();
    if (text.isEmpty())
        return;
    Sentido = Sentido.toUpper();
    if (TiraSeparadores)
        text = c_printer_holes_cpp::semSeparadores(text, false);
    double coluna = sngCol;
    if (Sentido == QLatin1String("R")) {
        for (qsizetype i = text.size() - 1; i >= 0; --i) {
            c(QString(text.at(i)), sngLinha, coluna - WidthBuracos, coluna);
            coluna -= DistChar;
        }
    } else if (Sentido == QLatin1String("L")) {
        for (const QChar ch : text) {
            c(QString(ch), sngLinha, coluna, coluna + WidthBuracos);
            coluna += DistChar;
        }
    }
}

void cPrinter::PrintGruposNosBuracos(const QString &strToPrint, qint16 NumDigGrupo, float sngLinha, float sngCol,
                                     float DistChar, float DistGrupos, bool TiraSeparadores, qint16 NumDecimais,
                                     float DistGruposDec, bool FiltraZeros, bool ParentesisNeg)
{
    if (strToPrint.isEmpty())
        return;
    // Only the sign and whether it is zero are read of the amount.
    const Currency valor = TextoParaValor(strToPrint, QStringLiteral(","), QStringLiteral("."));
    const bool negativo = valor < Currency();
    if (FiltraZeros && valor == Currency())
        return;
    QString text = strToPrint;
    if (TiraSeparadores)
        text = c_printer_holes_cpp::semSeparadores(text, negativo);

    // Groups from the right: the first NumDecimais characters close the
    // decimal group, every NumDigGrupo an ordinary one.
    QStringList grupos;
    QString grupo;
    bool decimalFechado = false;
    bool grupoZeroDecimal = false;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        grupo.prepend(text.at(i));
        if (!decimalFechado && NumDecimais > 0 && grupo.size() == NumDecimais) {
            decimalFechado = true;
            grupoZeroDecimal = grupos.isEmpty();
            grupos.append(grupo);
            grupo.clear();
        } else if (grupo.size() == NumDigGrupo) {
            grupos.append(grupo);
            grupo.clear();
        }
    }
    if (!grupo.isEmpty())
        grupos.append(grupo);

    float coluna = sngCol;
    if (negativo && ParentesisNeg) {
        L(QStringLiteral(")"), sngLinha, sngCol - 0.5);
        if (!grupos.isEmpty())
            grupos.last().prepend(u'(');
    }
    QString direita = QStringLiteral("R");
    for (qsizetype g = 0; g < grupos.size(); ++g) {
        PrintStringNosBuracos(grupos.at(g), sngLinha, coluna, DistChar, DistChar, direita, true);
        coluna -= (g == 0 && grupoZeroDecimal) ? DistGruposDec : DistGrupos;
    }
}

} // namespace wd::printing
