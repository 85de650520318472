#pragma once

// What the document messages share: the header of a sales or purchase
// document, the totals line, the detail line of a document's product row
// and the receiver taken from a party's exchange code.

#include "exchange/format/escrita_mensagem.h"
#include "exchange/lines/linha_documento.h"
#include "exchange/reads/leitura.h"

#include <QString>

namespace wd::exchange {

// The columns of MovCliente or MovFornece that the header and totals read.
extern const QString kColunasCabecalho;
// The columns of MovProduto that a detail line reads.
extern const QString kColunasLinhaMovProduto;

// The partner's exchange code: ID_QueltComNet of the party (Clientes,
// Fornece, Delegados) whose Codigo is the value; a Null code refuses the
// message, as it can be no key.
QString receptorDaEntidade(const QString &tabela, const Valor &codigo);
// Where a receiver found so came from.
Origem origemReceptor(const QString &tabela, const QString &codigo);

// Fields 6 to 12 of a header: the partner's code (in column `colunaCodigo`),
// name, address, place, postal code (`colunaCodPostal`), reference and
// taxpayer number, as every document and order header sends them.
void camposDoParceiro(EscritaMensagem &m, const Registo &r, const QString &colunaCodigo,
                      const QString &colunaCodPostal = QStringLiteral("CodPostal"));

// How one code's header differs from the sales document's (0002).
struct FormaCabecalho {
    QString codigo;     // "0002", "5001"...
    QString entidade;   // "C" customer, "F" supplier
    bool compra = false; // 0004: no amount handed over, vehicle, cash box or shipping mode
};

// Fields 1 to 31 of a document header from its MovCliente or MovFornece row
// (the emitter, receiver and number fitted in place), then the 24 blanks of
// positions 674 to 697.
void cabecalhoMovimento(EscritaMensagem &m, QString &emissor, QString &receptor, const Origem &deReceptor,
                        QString &numero, const Registo &doc, const QString &tipo, const FormaCabecalho &forma);
// "TOTAIS$$$$" and the document's four totals.
void linhaTotais(EscritaMensagem &m, const Registo &doc);
// "TOTAIS" (or "TOTAIS$$$$") and four totals of 0: orders carry no figures.
void linhaTotaisZero(EscritaMensagem &m, const QString &marca);

// The fields of a detail line that a MovProduto row gives (all but the
// other taxes and the salesman, which each code fills).
void preencheLinhaMovProduto(PreencheLinha &p, const Registo &l);

} // namespace wd::exchange
