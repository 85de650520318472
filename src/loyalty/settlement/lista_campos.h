#pragma once

// The rows of one of the settlement window's lists, apart from the window:
// the settlement reads and writes them by field name whether it is shown or
// not, and the window only displays them.

#include "platform/runtime/currency.h"

#include <QList>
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
    // total then costs no pass over the rows. `valor` gives one text one value.
    void somaCampo(const QString &campo, std::function<Currency(const QString &)> valor);
    // That total; 0 for a field not kept.
    Currency soma(const QString &campo) const;

private:
    struct Linha {
        QStringList celulas; // by field, in the order of m_campos
        QList<Currency> parcelas; // each kept total's value of its cell
        bool marcada = false;
    };
    int posicao(int linha) const; // -1 when the row does not exist
    int indice(const QString &campo) const; // -1 for an unknown field
    struct Soma {
        int campo = 0;
        std::function<Currency(const QString &)> valor;
        Currency vazia; // the value of an unwritten cell
        Currency total;
        // The last text read and its value: a list's cells repeat few texts.
        QString ultimoTexto;
        Currency ultimoValor;
        Currency valorDe(const QString &texto);
    };
    int somaDe(int campo) const; // -1 when the field's total is not kept

    QStringList m_campos;
    mutable QStringList m_chaves; // the fields in capitals, made when a name is not found as it stands
    QList<Soma> m_somas;
    QList<Linha> m_linhas;
    int m_seleccionada = 0;
};

} // namespace wd::loyalty
