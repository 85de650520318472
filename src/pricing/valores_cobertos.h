#pragma once

// The covered values of every document a list shows, read in one statement
// instead of three a document.

#include "platform/runtime/currency.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace wd::pricing {

// Opened by a window that asks Calcula_Valor_Pendente_Recibo for each of the
// documents a query lists, of one entity: while it lives on this thread, a call
// for one of those documents, of that kind and entity, answers from one read of
// all their sums, made at the first call (while the list's own read is open,
// so both see the same rows). Nothing must write those tables meanwhile. When
// that read fails, each call reads its own sums as without it.
class ValoresCobertosDaLista {
public:
    // `documentos`: a select of MovCliente whose columns include Tipo, Numero
    // and Ano, without an ordering; `chaves` bound to its "?" markers in order.
    ValoresCobertosDaLista(const QString &documentos, const QStringList &chaves, const QString &strCliFor,
                           const QString &strTerceiro);
    ~ValoresCobertosDaLista();
    ValoresCobertosDaLista(const ValoresCobertosDaLista &) = delete;
    ValoresCobertosDaLista &operator=(const ValoresCobertosDaLista &) = delete;

    // The open one on this thread, if any.
    static ValoresCobertosDaLista *aberta();
    // What is covered of the document, when it is one of the list's for that
    // kind and entity; nothing otherwise (the caller then reads it itself).
    std::optional<Currency> coberto(const QString &strTipo, const QString &strNumero, const QString &strAno,
                                    const QString &strCliFor, const QString &strTerceiro);

private:
    void le();

    QString m_documentos;
    QStringList m_chaves;
    QString m_cliFor, m_terceiro;
    bool m_lida = false;
    bool m_valida = false;
    QHash<QString, Currency> m_cobertos;
    ValoresCobertosDaLista *m_anterior = nullptr;
};

} // namespace wd::pricing
