#pragma once

// The reads a line's other taxes make, for a whole document at once: within
// a document's ado::ReadCacheScope its lines, and its products' definitions,
// are read in one statement each, kept until a statement of this program
// writes their table, and each line is answered from them. A line they do
// not tell for certain (no row or more than one that the database could
// match, or a key of other characters than ASCII) is read on its own, as
// outside a scope.

#include "pricing/impostos_detalhe.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace wd::pricing::impostos_detalhe {

// The origin line's columns, in the order read.
namespace origem {
enum Coluna { Tipo, Numero, Ano, Codigo, Terceiro, Identifica, NumRegisto, QuantNormal, Preco, ValorIliQ,
              TotalDesconto, IvaTabela, IvaTaxa, Aplic, Colunas };
} // namespace origem

// Which line of the origin table: by record number, else by identifier
// (when not blank), and always by product.
struct PedidoLinha {
    QString tabela;
    qint32 numRegisto = 0;
    QString identifica, tipo, numero, ano, produto;
};

// The line as it stands now; nothing when there is none.
std::optional<Row> linhaDaOrigem(const ado::Connection &conn, const PedidoLinha &pedido);

// definicoes(conn, pedido.produto, codigos), the document's products read together.
QList<Definicao> definicoesDaLinha(const ado::Connection &conn, const PedidoLinha &pedido,
                                   const QStringList &codigos);

} // namespace wd::pricing::impostos_detalhe
