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

// The document's processed line taxes that this program writes within a read
// scope, kept for the closing's read of them (Calcula_Impostos_MovTerceiro):
// started before a document's first line when the database holds none of
// its processed rows, then kept by each row written, each the one statement
// after the one before. Anything else (another write between, a key spelt
// otherwise, a code or VAT code the database may order or keep otherwise, a
// Processa it may take either way) drops them, and the closing reads the
// database. Started at most once for a document until they answer a closing.
void lancadosAntesDaLinha(const ado::Connection &conn, const QString &strTipo, const QString &strNumero,
                          const QString &strAno);
struct LinhaLancada {
    const Variant &tipo, &numero, &ano;
    const QString &processa, &codigo;
    const Variant &tabIva;
    Currency taxa, incidencia, imposto, valorIva;
};
// A row just written, as one statement after `antes`.
void lancadosComImposto(const ado::Connection &conn, const ado::ReadCacheMark &antes, const LinhaLancada &l);
// The processed rows of the document as its closing's read gives them
// (CodigoImposto, TabIVA, TaxaIVA, Incidencia, Imposto, ValorIVA, one row
// after another, by code and then as written), when they are kept.
std::optional<QList<Variant>> lancadosDoDocumento(const ado::Connection &conn, const QString &strTipo,
                                                  const QString &strNumero, const QString &strAno);

} // namespace wd::pricing::impostos_detalhe
