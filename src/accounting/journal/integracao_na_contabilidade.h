#pragma once

// Module IntegracaoNaContabilidade: one journal line through the journal
// database's procedure "InsertMovDiario", and that procedure for the
// embedded server.

#include "platform/db/ado/command.h"
#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/date.h"

#include <QString>

#include <optional>
#include <vector>

namespace wd::db {
class EmbeddedEngine;
struct ProcedureCall;
struct StatementResult;
}

namespace wd::accounting {


// The values of one journal line, in the procedure's order.
struct LinhaDiario {
    QString Conta;   // with dots; the procedure also gets it without them
    QString Numero;
    QString Descricao; // the procedure gets its first 40 characters
    Currency Valor;
    QString Afecta;
    QString Data;
    QString Diario;
    QString CCusto;
    QString CodIva;
    Currency ValIva;
    Currency TaxaIva;
    Currency ValRecap;
    qint16 SinalRecap = 0;
    qint16 Sinal = 1;
    qint16 Integracao = 0;
    QString DataIntegracao; // "yyyy-mm-dd"
    qint16 Reflete = 0;
    QString Ligacao;
    QString Utilizador;
    Date DataSys;
    qint16 TipoTabela = 0;
    QString ObservacaoGeral;
    QString Contribuinte;
    QString RefIntData;
    QString Versao;               // the journal database's Actualiza.Versao
    QString SaftTransactionDate;  // sent only with the version gate
};

// The version above which the procedure takes the two SAF-T parameters.
inline const QString VersaoParametrosSaft = QStringLiteral("000400000248");
// Whether a version text (compared as text) is strictly greater than it.
bool versaoComParametrosSaft(const QString &versao);

// Runs "InsertMovDiario" for the line on conn (in whatever transaction conn
// holds), then sets MovDiario.RefIntData of the row it made. Returns the new
// row's NumRegisto. Every failure (the command, the procedure, the number it
// gives back, the update) goes to the caller as an exception.
qint32 ExecutaInsertMovDiario(ado::Connection &conn, const LinhaDiario &linha);

// The same for many lines on one connection: the procedure's command and the
// update are made once and bound again for each line.
class ChamadaInsertMovDiario {
public:
    explicit ChamadaInsertMovDiario(ado::Connection &conn);
    // As ExecutaInsertMovDiario.
    qint32 executa(const LinhaDiario &linha);

private:
    // The command with the first `quantos` of the procedure's parameters.
    void preparaProcedimento(size_t quantos);

    ado::Connection m_conn;
    std::optional<ado::Command> m_procedimento;
    std::vector<ado::Parameter> m_parametros;
    ado::Parameter m_numRegisto;
    std::optional<ado::Command> m_actualizacao;
};

// "InsertMovDiario" for the embedded server: one MovDiario row, each
// parameter (taken by position, 30 to 32 after the return value) into the
// column of its name; the new identity in "@NumRegisto". It runs in the
// caller's session and transaction and commits nothing.
db::StatementResult procedimentoInsertMovDiario(db::ProcedureCall &call);
void registerInsertMovDiario(db::EmbeddedEngine &engine);

} // namespace wd::accounting
