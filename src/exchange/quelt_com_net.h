#pragma once

// The inter-company exchange object: the builders of the fixed-width
// exchange messages, the dispatcher that posts one to the outbox of the
// exchange database "QueltComNet", and the reader of a received message's
// fields. The program uses the one instance gQueltComNet(). Members are
// declared here by theme and each theme lives in its own file.

#include "exchange/format/origem.h"
#include "exchange/lines/linha_documento.h"
#include "exchange/posting/relatorio_exportacao.h"
#include "platform/runtime/variant.h"

#include <QString>

namespace wd::exchange {

class EscritaMensagem;
class Registo;

class QueltComNet {
public:
    // --- reading a received message (format/campo_var.cpp) ---
    // One field of a message by its number: 0 to 36 from the header line (the
    // first line of strConteudo), 37 to 78 from a detail line and 79 to 102
    // from the totals line (the first line of strConteudo, which a caller
    // gives as the line itself). Texts trimmed; fields 3, 15 and 76 as
    // "dd-mm-yyyy"; 14 and 34 as double; amounts as Currency; any other
    // number, or a field the line does not hold, the empty text. intLinha
    // is not used.
    Variant Campo_var(const QString &strConteudo, qint32 strNomeCampo, qint32 intLinha);

    // --- posting a message (posting/gera_ficheiro.cpp) ---
    // Builds the message of transaction strTipoTrans and adds it, enciphered
    // and with up to two files, to the outbox FicheirosEnviar. True when the
    // row was added; False when the settings are missing, the message was
    // refused (no content, no receiver, a receiver equal to the emitter...)
    // or anything failed, which is then shown through Erros and leaves the
    // outbox as it was. The progress, its colour and the message text go to
    // relatorio(). The emitter, receiver and number are stored as the
    // builder fitted them; strNumeroDOC comes back in that form.
    bool Gera_Ficheiro_bln(QString &strTipoTrans, QString &strTipoDOC, QString &strNumeroDOC, QString &strDataDoc,
                           QString &strAnoDoc, QString &strTexto, QString &strCodigoEntidade, QString &strCliFor,
                           bool blnModuloVendedores, QString &strAnexo1, QString &strNomeFicheiro1,
                           QString &strAnexo2, QString &strNomeFicheiro2, QString &strCodigoEntidade_QEM);
    // What the last posting reported; the export window shows it.
    RelatorioExportacao &relatorio() { return m_relatorio; }

    // --- fitting fields (format/formata_campo.cpp) ---
    // One field of a message: mode "E" left-aligned (trimmed, each CR and LF
    // a blank, cut to the width), "D" right-aligned (trimmed, never cut:
    // RtError 5 when longer than the width), any other mode "". Write-backs:
    // strModo upper-cased, a Null valor made "", and in mode "E" valor
    // cleaned and cut. Numbers, dates and Booleans take their default text.
    QString FormataCampo_str(Variant &valor, qint16 intLargura, QString &strModo);
    // The 685-character detail line of the record's 39 fields, each fitted
    // to its width and mode; the fields are emptied after a line is made
    // (RtError 5, the fields kept, when a right-aligned one is too long).
    QString FormataLinhaDocumento_str(LinhaDocumento &linha);

private:
    friend class EscritaMensagem;

    struct Pedido;
    QString despacha(const QString &codigo, QString &emissor, QString &receptor, Pedido &pedido);

    // --- document messages (documents/*.cpp) ---
    QString Gera_Transaccao_0001_str(QString &emissor, QString &receptor, QString &tipo, QString &numero,
                                     QString &ano);
    QString Gera_Transaccao_0011_str(QString &emissor, QString &receptor, QString &tipo, QString &numero,
                                     QString &ano);
    QString Gera_Transaccao_0002_str(QString &emissor, QString &receptor, QString &tipo, QString &numero,
                                     QString &ano);
    QString Gera_Transaccao_0003_str(QString &emissor, QString &receptor, QString &tipo, QString &numero,
                                     QString &ano);
    QString Gera_Transaccao_0004_str(QString &emissor, QString &receptor, QString &tipo, QString &numero,
                                     QString &ano);
    QString Transaccao_5000_str(QString &emissor, QString &receptor, QString &tipo, QString &numero, QString &ano,
                                bool blnModuloVendedores);
    QString Transaccao_5001_str(QString &emissor, QString &receptor, QString &tipo, QString &numero,
                                QString &ano);
    QString Transaccao_5002_str(QString &emissor, QString &receptor, QString &tipo, QString &numero,
                                QString &ano);

    // The supplier order of 0001 and 0011, which differ only in their code.
    QString encomendaFornecedor(const QString &codigo, QString &emissor, QString &receptor, QString &numero);
    // The sales document of 5001 (with its lines) and 5002 (without).
    QString documentoParaSede(const QString &codigo, bool comLinhas, QString &emissor, QString &receptor,
                              QString &tipo, QString &numero, QString &ano);

    RelatorioExportacao m_relatorio;
};

// The one instance, made on first use and kept until the program ends.
QueltComNet &gQueltComNet();

} // namespace wd::exchange
