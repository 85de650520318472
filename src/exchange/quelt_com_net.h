#pragma once

// The inter-company exchange object: the builders of the fixed-width
// exchange messages, the dispatcher that posts one to the outbox of the
// exchange database "QueltComNet", and the reader of a received message's
// fields. The program uses the one instance gQueltComNet(). Members are
// declared here by theme and each theme lives in its own file.

#include "core/session/transaccao_empresa.h"
#include "exchange/format/origem.h"
#include "exchange/lines/linha_documento.h"
#include "exchange/lists/lista_troca.h"
#include "exchange/posting/relatorio_exportacao.h"
#include "platform/runtime/variant.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;

namespace wd::xmlpersist {
struct Table;
}

namespace wd::exchange {

class EscritaMensagem;
class JanelaAlertaTroca;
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
    // The rows of the list messages (0005, 0006, 5009, 5010): the copy the
    // export makes of its caller's list, in the caller's order.
    ListaTroca &lvwListaTMP() { return m_lista; }
    // The clock of the file messages' date and time (empty: the machine's).
    using Relogio = std::function<QDateTime()>;
    void setRelogio(Relogio relogio) { m_relogio = std::move(relogio); }

    // --- transaction types and partner product codes (types/tipos_transaccoes.cpp) ---
    // Fills the list with "Codigo - description" for each transaction type
    // that the condition (program text, with its "where"; "" for all) keeps,
    // in code order; a description column the table does not have, or any
    // failure, leaves it without entries.
    void Tipos_Transaccoes_str(QComboBox &cmbComboBoxx, const QString &strWhere_Completo,
                               const QString &strCampoDescticao);
    // The own product code of a partner's code: the customer's equivalence
    // with a Produto, else a registered own product of that code, else "".
    // A failure is shown through Erros and the result found so far returned.
    QString ProdutoFicheiro_to_ProdutoGestao_str(const QString &strCodigoCliente, const QString &strProdutoFicheiro);

    // --- partner registry, inbox state, exclusions, equivalences (registry/registo_parceiros.cpp) ---
    // Records the own exchange code with its taxpayer number in ClientesQEM of
    // the exchange database (one row per code); an empty code opens no
    // connection; any failure stores nothing and says nothing.
    void Actualiza_ClienteQEM_DB();
    // Processada of the inbox row; "" when the exchange database does not
    // open (after its message) or the row does not exist. A failing read, and
    // a Null state, reach the caller.
    QString VerSituacao_Ficheiro_str(qint32 lngNumRegisto);
    // False when QueltComNet_ConfigClienteTipos excludes the document type for
    // the customer, and when the check cannot be made.
    bool VerCliente_Tipo_bln(const QString &strCliente, const QString &strTipoMov);
    // With CriaEquivalenciaNovosProdutos 1, the product's equivalence with
    // itself (Cliente "") unless it has one for any partner; searched and
    // added under the write lock. Failures are passed over.
    void CriaProdutoEquivalencia(const QString &strProduto);

    // --- tables sent to the central node and to the order portal (tables/*.cpp) ---
    // The reference table prepared for the customer (QueltComNetTabelasEnviarRegistos
    // under the key table + customer) saved as ADO XML files in the temporary
    // folder and posted as 9009; products also refresh their stock and send
    // their pictures. True when a message was posted; a failure is shown
    // through Erros and the result so far returned.
    bool Enviar_Tabela_Para_QUELT_bln(const QString &strTabelaPrincipal, const QString &strEntidadeDestino,
                                      bool blnPedidoAutomatico);
    // The customer's product lines of the stored statement, priced for it,
    // posted as 5019 to its exchange code. False, silently, without a
    // customer, its exchange code or the key enabled ("SIM"); True only when
    // posted. The statement must be one SELECT without INTO.
    bool Enviar_Tabela_Para_EncoQEM_bln(const QString &strClienteDestino, const QString &strTabelaEnviar);

    // --- the handheld (PDA) tables files (pda/exportacao_pda.cpp) ---
    // Starts the server's job that prepares the PDA_ tables of the salesman of
    // the customer strEntidadeDestino, waits for it, writes the file of the
    // transaction ("5014" main, "5016" works, "5025" veterinary; compared
    // exactly) in the temporary folder and posts it to the customer's
    // exchange code. False, silently, without a customer, its exchange code,
    // its PDA key (or with it "N" on an automatic request), its salesman, his
    // PDA_Config row, or while his job is busy. True when the posting
    // succeeded; a failure is shown through Erros and leaves no file.
    bool Enviar_Tabela_Para_QUELT_PDA_bln(const QString &strEntidadeDestino, const QString &strTransaccaoDestino,
                                          bool blnPedidoAutomatico);
    // The pause between the checks of the job (EDiv.Espera: it blocks and lets
    // no window message run); tests put one that does not sleep.
    using EsperaPDA = std::function<void(int segundos)>;
    void setEsperaPDA(EsperaPDA espera) { m_esperaPDA = std::move(espera); }
    // The posting of the file (Gera_Ficheiro_bln by default).
    using PostagemPDA = std::function<bool(const QString &transaccao, const QString &texto, const QString &entidade,
                                           const QString &anexo, const QString &nomeFicheiro)>;
    void setPostagemPDA(PostagemPDA postagem) { m_postagemPDA = std::move(postagem); }

    // --- exchange-code check, activity alert, pending handheld data (checks/verificacoes.cpp) ---
    // Whether an exchange code is a customer's, supplier's or delegate's, or a
    // customer's or supplier's own ten-character code. Read failures reach the caller.
    bool Ver_Se_Existe_Entidade_bln(const QString &strCodigoQEM);
    // Shows or renews the alert window while the exchange database flags a
    // communication error, and unloads it when none is flagged.
    void Actividade();
    void setJanelaAlerta(std::shared_ptr<JanelaAlertaTroca> janela) { m_janelaAlerta = std::move(janela); }
    // Receipts of the salesman's handheld not yet processed or sent, here or
    // as a 5015 message in the inbox; read failures reach the caller.
    bool VerRecibosPendentes(const QString &strClienteVendedor);
    // The user's veterinary movements not integrated, here or as a 5026 message.
    bool VerVetPendentes(const QString &strClienteVendedor, const QString &strUtilizador);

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

    // --- entity and text messages (texts/*.cpp) ---
    QString Gera_Transaccao_4900_str(QString &emissor, QString &receptor, QString &strTexto,
                                     QString &strCodigoEntidade, QString &strCliFor);
    QString Gera_Transaccao_0005_str(QString &emissor, QString &receptor, QString &strCodigoEntidade,
                                     QString &strCliFor);
    QString Gera_Transaccao_0006_str(QString &emissor, QString &receptor, QString &strCodigoEntidade,
                                     QString &strCliFor);
    QString listaEntidade(const QString &codigo, int ultimoSubItem, QString &emissor, QString &receptor,
                          const QString &entidade, const QString &cliFor);
    QString Gera_Transaccao_1000_str(QString &emissor, QString &receptor, QString &strTexto, QString &descricao,
                                     QString &strCodigoEntidade, QString &strCliFor);
    QString Gera_Transaccao_1001_str(QString &emissor, QString &receptor, QString &strTexto, QString &descricao,
                                     QString &strCodigoEntidade, QString &strCliFor);
    QString Gera_Transaccao_1002_str(QString &emissor, QString &receptor, QString &strTexto, QString &descricao,
                                     QString &strCodigoEntidade, QString &strCliFor);
    QString Gera_Transaccao_1003_str(QString &emissor, QString &receptor, QString &strTexto, QString &descricao,
                                     QString &strCodigoEntidade, QString &strCliFor);
    QString Gera_Transaccao_1004_str(QString &emissor, QString &receptor, QString &strTexto, QString &descricao,
                                     QString &strCodigoEntidade, QString &strCliFor);
    QString Gera_Transaccao_1005_str(QString &emissor, QString &receptor, QString &strTexto, QString &descricao,
                                     QString &strCodigoEntidade, QString &strCliFor);
    QString Gera_Transaccao_1006_str(QString &emissor, QString &receptor, QString &strTexto, QString &descricao,
                                     QString &strCodigoEntidade, QString &strCliFor);
    // Layout A (the text and the description in one field) and B (each its own).
    QString textoJunto(const QString &codigo, QString &emissor, QString &receptor, const QString &texto,
                       const QString &descricao, const QString &entidade, const QString &cliFor);
    QString textoSeparado(const QString &codigo, QString &emissor, QString &receptor, QString &texto,
                          QString &descricao, const QString &entidade, const QString &cliFor);

    QString Transaccao_5003_str(QString &emissor, QString &receptor, QString &texto, QString &descricao,
                                QString &vazio, QString &entidade);
    QString Transaccao_5005_str(QString &emissor, QString &receptor, QString &texto, QString &descricao,
                                QString &vazio, QString &entidade);
    QString Transaccao_5007_str(QString &emissor, QString &receptor, QString &texto, QString &descricao,
                                QString &vazio, QString &entidade);
    QString Transaccao_5004_str(QString &emissor, QString &receptor, QString &texto, QString &descricao,
                                QString &entidadeQEM, QString &entidade);
    QString Transaccao_5006_str(QString &emissor, QString &receptor, QString &texto, QString &descricao,
                                QString &entidadeQEM, QString &entidade);
    QString Transaccao_5008_str(QString &emissor, QString &receptor, QString &texto, QString &descricao,
                                QString &entidadeQEM, QString &entidade);
    QString Transaccao_5009_str(QString &emissor, QString &receptor, QString &entidadeQEM, QString &entidade);
    QString Transaccao_5010_str(QString &emissor, QString &receptor, QString &entidadeQEM, QString &entidade);
    QString Transaccao_5022_str(QString &emissor, QString &receptor, QString &texto, QString &entidade,
                                QString &tipo);
    QString textoParaSede(const QString &codigo, QString &emissor, QString &receptor, const QString &texto,
                          const QString &descricao, QString &entidade);
    QString textoParaLoja(const QString &codigo, QString &emissor, QString &receptor, QString &texto,
                          QString &descricao, QString &entidadeQEM, QString &entidade);

    // --- file, identification and partner-request messages (files/mensagens_ficheiros.cpp) ---
    QString Transaccao_5014_str(QString &emissor, QString &receptor, QString &texto);
    QString Transaccao_5016_str(QString &emissor, QString &receptor, QString &texto);
    QString Transaccao_5019_str(QString &emissor, QString &receptor, QString &texto);
    QString Transaccao_5020_str(QString &emissor, QString &receptor, QString &texto);
    QString Transaccao_5025_str(QString &emissor, QString &receptor, QString &texto);
    QString Transaccao_9009_str(QString &emissor, QString &receptor, QString &texto);
    QString Transaccao_9010_str(QString &emissor, QString &receptor, QString &texto);
    QString Transaccao_9011_str(QString &emissor, QString &receptor, QString &texto);
    QString Transaccao_9012_str(QString &emissor, QString &receptor, QString &texto);
    // Writes CodigoTMP in the transaction it opens, which the dispatcher
    // commits once the message is in the outbox.
    QString Transaccao_9000_str(QString &emissor, QString &receptor, QString &numero,
                                std::optional<TransaccaoEmpresa> &transaccao);
    QString Transaccao_9002_str(QString &emissor, QString &receptor, QString &numero, QString &texto,
                                QString &entidade, QString &tipo);
    QString Transaccao_9003_str(QString &emissor, QString &receptor, QString &numero, QString &texto,
                                QString &entidade, QString &tipo);
    bool ficheiroComHora(EscritaMensagem &m, const QString &codigo, QString &emissor, QString &receptor);
    QString ficheiroDescrito(const QString &codigo, QString &emissor, QString &receptor, QString &texto);
    QString ficheiroPortal(const QString &codigo, QString &emissor, QString &receptor, QString &texto);
    QString ficheiroParaNo(const QString &codigo, QString &emissor, QString &receptor, QString &texto,
                           bool textoLivre);
    QString pedidoParceiro(QString &emissor, QString &receptor, QString &numero, QString &texto,
                           const QString &entidade, const QString &tipo);
    QDateTime agora() const;

    // The files of a reference table posted to the central node, and the portal's lines.
    bool enviaTabelaAoNo(const xmlpersist::Table &tabela, const QString &nome, const QString &sufixo);
    bool enviaFicheiroAoNo(const QString &texto, const QString &caminho, const QString &nomeFicheiro);
    bool enviaAoPortal(const QString &texto, const QString &codigoTroca);

    bool postaFicheiroPDA(const QString &transaccao, const QString &texto, const QString &entidade,
                          const QString &anexo, const QString &nomeFicheiro);

    RelatorioExportacao m_relatorio;
    EsperaPDA m_esperaPDA;
    PostagemPDA m_postagemPDA;
    ListaTroca m_lista;
    Relogio m_relogio;
    std::shared_ptr<JanelaAlertaTroca> m_janelaAlerta;
    // A posting is running: a second one, from events it lets run, is refused.
    bool m_aPostar = false;
};

// The one instance, made on first use and kept until the program ends.
QueltComNet &gQueltComNet();

} // namespace wd::exchange
