#pragma once

// The rows of one of the settlement window's lists, apart from the window:
// the settlement reads and writes them by field name whether it is shown or
// not, and the window only displays them.

#include "platform/runtime/currency.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace wd::loyalty {

class ListaCampos {
public:
    explicit ListaCampos(QStringList campos = {});

    const QStringList &campos() const { return m_campos; }
    int count() const { return int(m_linhas.size()); }
    bool vazia() const { return m_linhas.isEmpty(); }
    void limpa();

    // Appends an empty row, selects and ticks it; its position from 1.
    int adiciona();
    // Row 0 is the selected row. An unknown field or row reads as "" and
    // writes nothing; fields are matched without regard to case.
    QString valor(const QString &campo, int linha = 0) const;
    void define(const QString &campo, const QString &texto, int linha = 0);
    bool marcada(int linha = 0) const;
    void marca(bool marcada, int linha = 0);

    // The selected row from 1, 0 when none.
    int seleccionada() const { return m_seleccionada; }
    void selecciona(int linha);

    // Ascending on a field's text, rows of one text kept in their order.
    void ordenaPorTexto(const QString &campo);

    // Keeps the total over the rows of a known field's values, each cell read
    // by `valor` (an unwritten cell as ""), as its cells are written: the
    // total then costs no pass over the rows.
    void somaCampo(const QString &campo, std::function<Currency(const QString &)> valor);
    // That total; 0 for a field not kept.
    Currency soma(const QString &campo) const;

private:
    struct Linha {
        QMap<QString, QString> celulas; // by field in capitals
        bool marcada = false;
    };
    int posicao(int linha) const; // -1 when the row does not exist
    struct Soma {
        std::function<Currency(const QString &)> valor;
        Currency total;
    };

    QStringList m_campos;
    QStringList m_chaves; // the fields in capitals
    QHash<QString, Soma> m_somas; // by field in capitals
    QList<Linha> m_linhas;
    int m_seleccionada = 0;
};

} // namespace wd::loyalty
