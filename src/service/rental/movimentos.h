#pragma once

#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"

#include <QString>

#include <functional>

// The writers of the occurrence register and of the product-location ledger,
// and the small services the occurrence and movement forms share.
namespace wd::service::Aluguer {

// Every column of an occurrence the writer sets. Dates "yyyy-mm-dd", hours
// "HH:mm", empty texts stored as empty texts.
struct DadosOcorrencia {
    QString dataRegisto; // written only when the row is created
    QString horaRegisto;
    QString cliente;
    QString numContrato;
    QString polo;
    QString tecnico;
    QString poloIntervencao;
    QString ocorrencia;
    QString responsavel;
    QString contactos;
    QString observacao;
    QString intervencao;
    QString dataSaidaTecPolo;
    QString horaSaidaTecPolo;
    QString dataChegadaTecCli;
    QString horaChegadaTecCli;
    QString dataSaidaTecCli;
    QString horaSaidaTecCli;
    QString dataConclusao;
    QString horaConclusao;
    QString numProcessoReclamado;
};

// Adds or rewrites the occurrence `strNumProcesso`; an empty number draws the
// next ten-digit one and puts it into `strNumProcesso` at once. Returns the
// number written, or an empty text when the write failed (the error went to
// PesquisaTabelas.Erros, which rolled back gConnEmpresa's transaction).
QString Lanca_MovOcorrencias(ado::Connection &conn, const QString &strCaption, QString &strNumProcesso,
                             const DadosOcorrencia &dados);

// Adds (row number 0 or unknown) or rewrites one ledger row; `Sinal` comes
// from the exact kind. False when the write failed (reported as above).
bool Lanca_MovAluguerProdutos(ado::Connection &conn, const QString &strCaption, qint32 lngNumRegisto,
                              const QString &strNumProcesso, const QString &strData, const QString &strHora,
                              const QString &strMovimento, const QString &strEstado, Currency curQuantidade,
                              const QString &strPolo, const QString &strProduto, const QString &strObservacao);

// Tests make a ledger write fail: called before each row is written, with
// its kind and product; whatever it throws fails that write as a database
// error would. Returns the hook it replaces (none by default).
using FalhaEscritaMovimento = std::function<void(const QString &strMovimento, const QString &strProduto)>;
FalhaEscritaMovimento defineFalhaEscritaMovimento(FalhaEscritaMovimento falha);

// The sign a kind is stored with: "E+" and "S-" +1, "S+" and "E-" -1, else 0.
qint16 SinalMovimento(const QString &strMovimento);

// "E+:Entrada;S+:Saída;": the manual movement kinds as an option list.
QString ListaMovimentosAluguer();

// Quantity of the product located at the pole (every pole when empty) up to
// the date and hour (either may be empty). Read without waiting for locks;
// errors are raised to the caller.
Currency StockAluguerProduto(const QString &strProduto, const QString &strData, const QString &strHora,
                             const QString &strPolo);

// Elapsed time between two "dd-mm-yyyy" dates with "HH:mm" hours: whole
// minutes, and as text ("60 min.", "1 hor. 1 min.", "2 hor.", empty for 0 or
// less). A pair that does not read as a date-time raises to the caller.
qint32 MinutosDecorridos(const QString &strDataInicio, const QString &strHoraInicio, const QString &strDataFim,
                         const QString &strHoraFim);
QString TempoDecorridoTexto(const QString &strDataInicio, const QString &strHoraInicio, const QString &strDataFim,
                            const QString &strHoraFim);

// Takes the service numbering lock: updates the one-row lock table inside the
// caller's open transaction on `conn`, so that a second workstation drawing a
// process number or a manual series number waits for this one's commit.
// Without an open transaction on `conn` the lock would end at once: that is
// refused (raises RtError 5, nothing written); so is a lock table without
// its row, which would lock nothing (RtError 0, the text says so).
void BloqueiaNumeracaoServico(ado::Connection &conn);

// The next ten-digit occurrence number ("0000000001" first): the largest
// stored ten-character numeric NumProcesso plus one. The next manual number
// of a kind: the largest eight-character numeric NumProcesso of that kind's
// ledger rows plus one, eight digits. Both read on `conn` without locks, so
// draw them after BloqueiaNumeracaoServico in the transaction that writes the
// number; a number that would need one digit more raises (Ravo's
// ErroNumeracaoEsgotada, a Portuguese text) and nothing is drawn.
QString ProximoNumProcesso(ado::Connection &conn);
QString ProximoNumMovimentoManual(ado::Connection &conn, const QString &strMovimento);

} // namespace wd::service::Aluguer
