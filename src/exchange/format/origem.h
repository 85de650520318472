#pragma once

// Where a value of a message came from, so that a refusal can name it: a
// column of a table's row, or an argument the caller gave.

#include "platform/runtime/currency.h"
#include "platform/runtime/variant.h"

#include <QString>

namespace wd::exchange {

struct Origem {
    enum class Tipo { Coluna, Argumento, Mensagem, Lista };
    Tipo tipo = Tipo::Argumento;
    QString tabela;  // a column's table
    QString coluna;  // the column, the argument's name, the list's column
    QString registo; // the row: "NumRegisto 12", "Codigo C001", the list's row

    static Origem argumento(const QString &nome) { return {Tipo::Argumento, QString(), nome, QString()}; }
    static Origem daColuna(const QString &tabela, const QString &coluna, const QString &registo)
    {
        return {Tipo::Coluna, tabela, coluna, registo};
    }
    // The message of a transaction as a whole.
    static Origem daMensagem(const QString &codigo) { return {Tipo::Mensagem, QString(), QString(), codigo}; }
    // A cell of the list a message carries: row from 1, column 0 the row's text.
    static Origem daLista(int linha, int coluna)
    {
        return {Tipo::Lista, QString(), QString::number(coluna), QString::number(linha)};
    }
    // "a coluna Descricao da tabela MovCliente (NumRegisto 12)", "o argumento
    // strTexto", "a mensagem da transacção 0002" or "a coluna 3 da linha 7 da lista".
    QString descricao() const;
};

// A value with where it came from.
struct Valor {
    Variant valor;
    Origem origem;
};

// The refusals of a message, each an RtError whose Portuguese description
// names the value's origin; nothing of the message is posted then.
// A character the Windows-1252 page cannot carry (RtError 5).
[[noreturn]] void recusaCaracter(const Origem &origem, const QString &texto, qsizetype posicao);
// A value longer than its right-aligned field (RtError 5).
[[noreturn]] void recusaComprimento(const Origem &origem, const QString &texto, int largura);
// A Null where the message needs a value (RtError 94).
[[noreturn]] void recusaNulo(const Origem &origem);

// Refuses a text that holds a character outside Windows-1252.
void verificaPagina(const QString &texto, const Origem &origem);
// The text of a value for a message: "" for Null and Empty, the default
// text otherwise, checked against the page.
QString textoVerificado(const Valor &v);
// The amount of a value that the message cannot carry without (Null refused).
Currency montante(const Valor &v);

} // namespace wd::exchange
