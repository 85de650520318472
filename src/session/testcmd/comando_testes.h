#pragma once

// The login window's test command: in development mode it brings the
// products of a test file into the company and gives every product whose
// supplier code is shared with another its own code. It does nothing in the
// delivered program.

#include "platform/db/ado/connection.h"
#include "platform/runtime/variant.h"

#include <QList>
#include <QString>

#include <functional>

namespace wd::session {

// One row of the test file's table produtos, as read.
struct ProdutoTeste {
    QString codigoArtigo;
    QString Descricao;
    QString codigo;        // the supplier's external code
    QString Equivalencia;  // the supplier's local code
    QString IvaTabVenda;
    QString Localizacao;
    QString UnidadeCompra;
    Variant PrecoCusto;
    Variant PrecoVenda1;
    Variant PrecoVenda2;
    Variant PrecoVenda3;
};

// Reads the file's products in the order codigoArtigo ascending, then
// Equivalencia descending. RtError when the file cannot be read.
using LeitorProdutosTeste = std::function<QList<ProdutoTeste>(const QString &ficheiro)>;
// The reader of the real file, through the Access ODBC driver.
QList<ProdutoTeste> leProdutosTesteMdb(const QString &ficheiro);

// Adds, on conn, the products whose trimmed codigoArtigo the company does
// not have yet and returns how many it had already (the repeated ones).
int importaProdutosTeste(const QList<ProdutoTeste> &produtos, ado::Connection &conn);
// Gives each product whose code in the column (CodigoProForneceExterno or
// CodigoProForneceLocal) another product also has its own Codigo there,
// visiting products in their order: of a group the last one keeps the code.
// Returns the products changed.
int separaCodigosPartilhados(ado::Connection &conn, const QString &coluna);

// The command with what it depends on given: outside development mode it
// returns at once. Errors stop it and are shown; rows written stay.
void executaTestes(bool modoDesenvolvimento, const QString &ficheiro, const LeitorProdutosTeste &leitor);

// The handler of the login window's "&Testes": development mode of the
// program, the BaseDadosTestes setting, the real file reader.
void Testes_Click();

} // namespace wd::session
