#pragma once

#include <QSet>
#include <QString>

namespace wd::printing {

// What the print jobs read of a print layout (PDocumentos).
struct LayoutImpressao {
    bool encontrado = false;
    QString mainTable; // without a row: the main table read before it
    QString ordem;
    QString docAnexo;
    int recibo = 0;
};
LayoutImpressao leLayoutImpressao(const QString &codigo, const QString &mainTableAnterior);

// A layout's order clause, or the main table's record order when it has none.
QString ordemDoLayout(const QString &ordem, const QString &mainTable);

// The layouts a chain of attached layouts has printed: the chain stops at
// one of them instead of going round for ever. Codes compare without case.
class CadeiaAnexos {
public:
    void impresso(const QString &codigo) { m_impressos.insert(codigo.toUpper()); }
    bool jaImpresso(const QString &codigo) const { return m_impressos.contains(codigo.toUpper()); }
    // Whether the chain goes on from a layout to its attached one.
    bool segue(const QString &docAnexo) const { return !docAnexo.trimmed().isEmpty() && !jaImpresso(docAnexo); }

private:
    QSet<QString> m_impressos;
};

} // namespace wd::printing
