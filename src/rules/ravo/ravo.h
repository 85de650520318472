#pragma once

#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/date.h"
#include "platform/runtime/variant.h"

#include <QHash>
#include <QPixmap>
#include <QString>

#include <QStringList>

#include <array>
#include <optional>
#include <functional>

class QAbstractButton;
class QComboBox;
class QImage;
class QLabel;
class QLineEdit;
class QPoint;
class QWidget;

namespace wd::forms {
class ChartControl;
class FlexGrid;
class Form;
class ListView;
class ProgressBar;
}
namespace wd::ui {
class Inteiro;
class SelOpta;
}

namespace wd {

// The business-rules object: the program's shared rules, reached through the
// one global instance gRavo(). Members are declared here by theme and each
// theme is implemented in its own file (ravo_<theme>.cpp). Connections pass
// by reference: an opening method replaces the caller's connection object.
class Ravo {
public:
    // --- single-value select (ravo_select.cpp) ---
    // Column strCampo_Retorno of the first row of a complete select written by
    // the program; the empty text (0 with blnRetornaCampoValor) for no row, a
    // Null value or any failure. Never raises; outside development mode it
    // shows nothing.
    Variant Select_Retorna_Campo_var(const QString &strSelect_Completo, const QString &strCampo_Retorno,
                                     const ado::Connection &connectyon, bool blnRetornaCampoValor = false);

    // --- the server's clock (ravo_server_date.cpp); failures go to the caller ---
    Date Get_DataSysServer(const ado::Connection &connDataSys);
    Date Get_DataServer(const ado::Connection &connDataSys); // time part zero
    // " Convert(DateTime,'yyyy-mm-ddTHH:mm:ss') " for an insert or update text.
    QString Get_DataSysServer_InsertIntoSQL(const ado::Connection &connDataSys);

    // --- the user's session mark (ravo_user_session.cpp) ---
    // One session per user, company and program: a temporary table on
    // gConnEmpresa named "#WPRAVENOR" + company + "_" + program + "_" + user,
    // which the server drops when that connection closes or is lost.
    static QString NomeMarcaSessao(const QString &strUtilizador);
    // Creates the mark (one row, NumRegisto 1); a failure is reported.
    void Utilizador_Entrada(const QString &strUtilizador);
    // Whether any connection holds the user's mark, asked on a tempdb
    // connection of its own; a failure is reported and gives False.
    bool Utilizador_EmUso(const QString &strUtilizador);
    // Drops the mark; errors are ignored.
    void Utilizador_Saida(const QString &strUtilizador);
    // The LIKE pattern "text begins with strInicio": its own "[", "_" and "%"
    // stand for themselves.
    static QString PadraoComecaPor(const QString &strInicio);

    // --- paths (ravo_general.cpp) ---
    // The path up to and including its last separator; "" without one.
    static QString Directorio_Completo(const QString &strCaminho_Completo, const QString &strSeparador_);

    // ===== general services: settings, situations, list loading, addresses,
    // ===== control families, Multibanco, files in columns, backup history,
    // ===== stock and lot checks (one file per theme below)

    // --- per-user form settings (ravo_user_settings.cpp) ---
    // Keeps a value in UtilConfig_Div for a user (empty: the company's),
    // form and key, with the name of its type; the row found is updated,
    // else one added. False on any failure (a Null value included), no message.
    bool UtilConfig_Div_Guarda_bln(const QString &strUtilizador, const QString &strNomeForme,
                                   const QString &strChave, const Variant &Conteudo);
    // The value back in its type ("Long" and "Integer" as the whole part, a
    // double); the empty text for none; a given default (any type) replaces
    // a missing or blank value. Empty while gConnEmpresa is closed. Database
    // errors and a value that does not convert reach the caller.
    Variant UtilConfig_Div_Retorna_var(const QString &strUtilizador, const QString &strNomeForme,
                                       const QString &strChave, const Variant &strDefault = {});

    // --- record situations (ravo_situations.cpp) ---
    // Whether the record picked by strAnd_SQL (program text, " and ...") may
    // be moved by its situation in TabSituacao (only Movimenta 0 blocks); the
    // situation column comes back trimmed, "Situacao" when blank. A failing
    // read counts as movable. A block is shown when blnMostraMensagens.
    bool Situacao_bln(const QString &strTabela, QString &strCampoSit, const QString &strAnd_SQL,
                      bool blnMostraMensagens, const QString &strTitulo);
    // The same for a known code; a blocking situation's own note comes back
    // in strMensagem.
    bool SituacaoCodigo_bln(const QString &strSituacao, bool blnMostraMensagens, QString &strMensagem);
    // False, after telling why, when a contract of the advertising
    // (blnPublicidade) or subscriptions module holds the product.
    bool Ver_Se_Pode_EliminaProdutoSelkit(bool blnPublicidade, const QString &strProdutoSelkit);
    // The note of a blocked record of a table without a note of its own.
    static QString NotaBloqueioDefeito(const QString &strTabela);

    // --- list loading and check inversion (ravo_listview_loader.cpp) ---
    // Fills the list from a select by its headers' tags and keys (VALORQ,
    // VALORP, VALOR, DATA typed, with their sort columns). strAcciones: ""
    // clears first, "A" writes into the selected item, "N" appends and
    // selects, anything else appends. A closed connection becomes
    // gConnEmpresa in the caller's variable. The first error stops the load
    // (rows kept) and is reported as "Carrega LVW"; the hourglass is restored
    // on every way out. Returns Empty.
    Variant CarregaLVW_GERAL(forms::ListView &lvwListaView, const QString &strSQLGeral, const QString &strAcciones,
                             bool blnCheckBox, ado::Connection &Connetti);
    // The main window's popup "ListView_Inverte" over a checked list: invert,
    // check or uncheck every item. False when dismissed.
    bool lvw_LISTA_Inverte_Check(forms::ListView &LVWlistass, bool blnCom_Rato);
    // Shows the popup modally at a point of the main window, or at the mouse
    // (the main window installs it); without one the popup is dismissed.
    using MenuInverte = std::function<void(const QPoint *ondeNaJanela)>;
    void setMenuInverte(MenuInverte menu) { m_menuInverte = std::move(menu); }

    // --- customer and supplier addresses and notes (ravo_addresses.cpp) ---
    // Kinds: "C" customer, "F" supplier (in capitals); "000" is the record's
    // own address.
    static QString NomeListagem(const QString &strCodigoListagem, const QString &strCliFor);
    // The further address the user picks (of kind strTipoMorada when given),
    // "000" when there is none or none was picked. Errors reach the caller.
    QString Ver_se_Existe_Outras_Moradas_STR(const QString &strCliFor, const QString &strTerceiro,
                                             const QString &strTipoMorada);
    // One further address into the outputs (kept when there is no row); a
    // blank code becomes "000", which reads nothing. Errors reach the caller.
    Variant Morada_Terceiro(const QString &CliFor, const QString &strTerceiro, QString &strDeferencia,
                            QString &strCodigoMorada, QString &strMorada, QString &strLocal, QString &strCodPostal,
                            QString &strTelefone, QString &strFax, QString &strRua, QString &strPolicia);
    // The address assigned to a listing, "000" for none or a failed read.
    QString Morada_Listagem_str(const QString &strCliFor, const QString &strTerceiro,
                                const QString &strCodigoListagem);
    // Shows the record's notes when it has any.
    void Ver_Observacoes_Terceiro(const QString &strTerceiro, const QString &strCliFor);
    // The address pickers of customers ("C") and suppliers ("F"), which the
    // records install; without one no address is picked.
    using MoradasTerceiro = std::function<QString(const QString &strCliFor, const QString &strTerceiro,
                                                  const QString &strTipoMorada)>;
    void setMoradasTerceiro(MoradasTerceiro moradas) { m_moradasTerceiro = std::move(moradas); }

    // --- control families by name prefix (ravo_control_families.cpp) ---
    // Families: cmd, txt, eint, eval, edat, chk, esel, cmb, opt, lbl, lvw
    // (names compared in capitals). Each returns Empty.
    Variant Enabled_Objectos(QWidget &Forme, bool FechaTXT, bool FechaCMD, bool FechaEVAL, bool FechaEINT,
                             bool FechaEDAT, bool FechaCHK, bool FechaESEL, bool FechaCMB, bool FechaOPT,
                             bool FechaLBL, bool FechaLVW);
    // Enables, in spite of its name; no list views.
    Variant Enabled_Objectos_FALSE(QWidget &Forme, bool AbreTXT, bool AbreCMD, bool AbreEVAL, bool AbreEINT,
                                   bool AbreEDAT, bool AbreCHK, bool AbreESEL, bool AbreCMB, bool AbreOPT,
                                   bool AbreLBL);
    // The background colour (0x00BBGGRR) of the flagged families.
    Variant Cor_Objectos(QWidget &Forme, qint32 Mcor, bool AplicaTXT, bool AplicaCMD, bool AplicaEVAL,
                         bool AplicaEINT, bool AplicaEDAT, bool AplicaCHK, bool AplicaESEL, bool AplicaCMB,
                         bool AplicaOPT, bool AplicaLBL);
    // The colour with the amount added to each component, each kept within 0 to 255.
    static qint32 Cor_GetRGB(qint32 Color, qint16 intPercentReduz);
    // Prints the text at a point (twips) of a picture label, in the font given.
    Variant Print_no_Pricture(QLabel &Picture, qint32 intX, qint32 intY, const QString &strTexto,
                              const QString &strFonte_Nome, const QString &intFonte_Tamanho);

    // --- Multibanco references (ravo_multibanco.cpp) ---
    // SubEntidade, year part, number part and the two check digits of the
    // company's ConfigSIBS; "" without an entity or for a negative total.
    QString CheckDigit_MB(const QString &strAnoDocumento, const QString &strNumDocumento, Currency curTotalDoc);

    // --- files kept in table columns (ravo_column_files.cpp) ---
    // A record number of 0 or less means the first row. Table and column are
    // program text. Errors reach the caller.
    // Writes the column to the path, owner-only, replacing a file, never
    // through a link; True when a file is there afterwards.
    bool FicheiroSqlToDisk(const QString &strFicheiroNome, const QString &strFicheiroCaminho,
                           const QString &strTabela, const QString &strNomeCampo, qint32 lngNumRegisto);
    // Stores the file in the column; True when a row was updated.
    bool FicheiroDiskToSql(const QString &strFicheiroNome, const QString &strFicheiroCaminho,
                           const QString &strTabela, const QString &strNomeCampo, qint32 lngNumRegisto);
    // Opens a file on disk (number 0 or less) or the archived file of the
    // row, unpacked read-only into a new private folder that goes when the
    // program ends, with the desktop's program; runnable files are refused.
    // A stored name that would leave the folder reaches the caller.
    Variant AbrirFicheiro(QWidget *Formmy, bool &blnVaiBaseDados, const QString &strFicheiroNome,
                          const QString &strFicheiroCaminho, const QString &strTabela, const QString &strNomeCampo,
                          qint32 lngNumRegisto);

    // --- backup history (ravo_backup_log.cpp) ---
    // Adds a Log_DB row; blank date ("yyyy-mm-dd"), hour ("HH:mm") and user
    // are filled (the server's clock, gUtilizador or "01") in the caller's
    // variables. Failures are passed over. Returns Empty.
    Variant LancaLOG_DB(const ado::Connection &ConnLanca, const QString &strAccao, QString &strPData,
                        QString &strHora, QString &strUtilizador, const QString &strFicheiro);
    // The computer's name, asked of the system once per run.
    static QString &gNomePosto();

    // --- stock, lot and customer-product checks (ravo_stock_checks.cpp) ---
    // Whether the product's stock is controlled in the warehouse: lots
    // always; not in a warehouse that ignores control; the product's own
    // flag; with ControlaQuant 1 an ordinary product, and a sundry product,
    // service or carriage when its kind's switch is 1. No product or no
    // ParamGeral row: False. A closed connection means gConnEmpresa. Errors
    // reach the caller.
    bool CtrlExistenciaProduto(const ado::Connection &conn, const QString &strProduto, const QString &strArmazem);
    // Whether the lot of the product is blocked (told when blnMostraMSG).
    bool VerLoteBloqueado(const ado::Connection &conn, const QString &strProduto, const QString &strLote,
                          bool blnMostraMSG);
    // Whether the user goes on with a lot whose validity ("yyyy-mm-dd") is
    // within intMesesControlo calendar months (asked).
    bool Lote_AvisoValidade(const Variant &strLote, const Variant &intMesesControlo, const QString &strPDataActual,
                            const QString &strPDataValidade);
    // Whether the product may be moved for the customer (ProdutosCliente by
    // product or class); a failing read refuses.
    bool MovimentaProdutoCliente(const ado::Connection &connActiva, const QString &strCliente,
                                 const QString &strProduto, bool blnMostraMSG);
    // Brings the control's value down to its maximum.
    Variant ControlaMaximo(ui::Inteiro &eintCampo);

    // ===== end of general services

    // --- connections (ravo_connections.cpp) ---
    // Opens a database of a server. A blank server gives False at once, the
    // connection untouched. sessionPooling: its Close keeps the session for the
    // next open of the same database (ado::SessionPool). A non-blank enciphered password is deciphered
    // under the connection key into strPasswordDesencriptada; a blank type is
    // written back as "SQL". Failures are shown through the error reporter
    // unless blnInibirMensagemERRO; the password is never part of a message.
    bool Abre_Connexao(ado::Connection &Connecxao, const QString &strServer, const QString &strEmpresa,
                       const QString &strLogin, QString &strPasswordDesencriptada,
                       const QString &strPasswordEncriptada, QString &strTipoAutentica, int intCommandTimeOut,
                       int intConnectionTimeOut, bool blnInibirMensagemERRO, bool sessionPooling = false);
    // One more connection to the session's company database. sessionPooling:
    // its Close keeps the session for the next open (ado::SessionPool).
    bool Abre_Connexao_Local(ado::Connection &Connecxao, int intCommandTimeOut, int intConnectionTimeOut,
                             bool blnInibirMensagemERRO, bool blnComPooling, bool sessionPooling = false);
    // The company's documents database; a missing one is created first when
    // blnCriaBaseDados, else False with no message.
    bool Abre_Connexao_DocumentosBin(ado::Connection &Connecxao, int intCommandTimeOut, int intConnectionTimeOut,
                                     bool blnInibirMensagemERRO, bool blnComPooling, bool blnCriaBaseDados);
    // Closes (ignoring errors) and releases: the argument becomes a new,
    // closed connection.
    void Fecha_Conneccao(ado::Connection &conn);
    bool Testa_Connection(const ado::Connection &conn);
    // True only when the server's login catalogue answers that the login
    // exists; a failing catalogue read is a failure, not a yes.
    bool Ver_se_Existe_Login(const QString &strServidor, const QString &strPassWDSQL, const QString &strLogin);
    bool Sp_Detach_Db(const ado::Connection &connYY, const QString &strEmpresa);

    // --- accounting and sibling databases (ravo_sibling_connections.cpp) ---
    // On a failure other than a refused setting the connection argument
    // becomes a new, closed connection, never a missing one.
    bool Abre_Connexao_Contabilidade(ado::Connection &Connecxao, bool blnConfig, int intConnTimeOut, bool blnSNC,
                                     bool blnMostraMensagem, ado::Connection &ConnLigaParamGeral);
    bool Abre_Connexao_WRestel(ado::Connection &Connecxao, bool blnConfig, int intConnTimeOut);
    bool Abre_Connexao_WTorlan(ado::Connection &Connecxao, bool blnConfig, int intConnTimeOut);
    // Reads the company's WKelvor row at every call; the connection it opens
    // is pooled, so opening and closing it per lookup costs no new session.
    bool Abre_Connexao_WKelvor(ado::Connection &Connecxao, bool blnConfig, int intConnTimeOut, bool blnMostraMSG);

    // --- document types and numbering (ravo_numbering.cpp) ---
    // The next number of a type for a date ("yyyy-mm-dd"): continuous from
    // UltNumero; monthly (month and a six-digit sequence) from the module's
    // documents when IncrementaMes is 1, never for a signed type; from the
    // year's documents when D8632_NaoAltNumerador is 1 for signed and copy
    // types. "" for an unknown type. It only reads. A number that would not
    // fit raises ErroNumeracaoEsgotada (numbers never wrap). A closed
    // connection becomes gConnEmpresa in the caller's variable.
    QString ProximoNumTabTipoMov(const QString &strTipo, const QString &strPData, ado::Connection &ConnLiga);
    // Raises the type's UltNumero to Numero, never lowers it; errors ignored.
    void ActTabTipoMov(const QString &Tipo, const QString &Numero, ado::Connection &ConnLiga);
    // The next order number, ten digits, after both orders and processes.
    QString ProximoNumEncomenda(const ado::Connection &ConnLiga);
    // The greatest code made only of digits, plus 1; "1" on any failure.
    // srtSqlAdicional is program text (" and ..."): a value in it goes
    // through the quoting helper.
    QString GetProximoCodigo(const ado::Connection &conn, const QString &strTabela, const QString &strCampo,
                             const QString &srtSqlAdicional);
    // The next free letter code ("A0001") after strUltimoNumero, which keeps
    // the last code found taken. After the last code of "Z" there is none:
    // the refusal is shown and the result is "".
    QString GetProximoCodigo_ComLetras(const ado::Connection &conn, const QString &strTabela,
                                       QString &strUltimoNumero, qint16 intZeros);
    // The next numeric product code, counted to "IncremPrxCodProduto" digits.
    QString GetProximoCodigoPRODUTO();
    static constexpr long ErroNumeracaoEsgotada = -2147220991;

    // --- movement-type validation for signing and SAF-T (ravo_type_validation.cpp) ---
    // Refusals are shown in a box with the program's title, or with
    // blnMostraMensagens False left in gUltimaMensagemErro, never both.
    // A blank strAno comes back as the current year.
    bool ValidaTipoMov(const ado::Connection &connREAD, const QString &strTipo, QString &strAno,
                       bool blnMostraMensagens = true);
    // The type's SAF-T class against the document date. A 2012 class refused
    // from 2013 on may end the program (the switch to the 2013 types) after
    // the restart text. With messages off (a posting inside its transaction)
    // the text is left in gUltimaMensagemErro and the end is only asked for:
    // the caller rolls back, then TerminaProgramaPedido shows it and ends.
    bool ValidaTipoClassifica(const ado::Connection &connREAD, const QString &strTipo, const QString &strPData,
                              bool blnMostraMensagens);
    // The end asked for by ValidaTipoClassifica with messages off, once the
    // caller's transaction is over: the restart text in its box, then the
    // end (gUltimaMensagemErro emptied). False, doing nothing, when none was.
    bool TerminaProgramaPedido();
    // How the program ends at once (start-up installs its own; tests record it).
    using TerminaPrograma = std::function<void()>;
    void setTerminaPrograma(TerminaPrograma termina) { m_terminaPrograma = std::move(termina); }
    static QString NomeBloqueioTiposMov2013() { return QStringLiteral("WPravenor_LockTipoMovAltera2013"); }

    // --- global temporary tables (ravo_temp_tables.cpp) ---
    // "##" + strTabela on the connection; False when it exists already or the
    // connection is closed. It goes with the connection that made it.
    bool Cria_Tabela_Temporaria(const ado::Connection &Connectass, const QString &strTabela);
    bool Elimina_Tabela_Temporaria(const ado::Connection &Connectass, const QString &strTabela);

    // --- open point-of-sale lines after the 2013 types (ravo_pos_retyping.cpp) ---
    // Re-types the open customer lines of each user whose configured types
    // changed; True when it re-typed, else whether "JaUpdateTipos" is 1.
    bool MeiaNoite_MudaTiposPOS();

    // --- document date controls (ravo_date_controls.cpp) ---
    // A signed type's closing date ("dd-mm-yyyy") no later than the server's
    // date plus ParamGeral.ControloDiasData days.
    bool Controlo_DiasData(ado::Connection &conn, const QString &strTipo, const QString &strGData,
                           bool blnMostaMSG);
    // False, after a warning, when a later-dated document of the type and
    // year has a lower number; only for users who asked for the warning.
    bool Ver_Compara_Numero_Data_bln(const QString &strModulo, const QString &strTipo, const QString &strNumero,
                                     const QString &strPData);

    // --- document deletion rules (ravo_deletion_rules.cpp); each explains its refusal ---
    bool PermiteDEL(const QString &strTipo, const QString &strPDataDoc, const QString &strNumeroDOC = {});
    bool PermiteDEL_Borvan(const QString &strTipo, const QString &strPDataDoc);
    // strTabelaMov is a table name of the program's own.
    bool Eliminar_Doc_Ver_IntegracaoContab(const QString &strTabelaMov, qint32 lngNumRegisto);
    bool Eliminar_Doc_Ver_LINREC(const QString &strTipo, const QString &strNumero, const QString &strAno,
                                 bool blnProc_Atribuicao);
    bool Pode_Eliminar_Documento_Refletido_bln(const QString &strModulo_CA_BA, const QString &strUtilizador,
                                               const QString &strTipo, const QString &strNumero,
                                               const QString &strAno, qint32 lngNumRegisto);
    static QString AvisoLegalEliminar(const QString &strTipo);

    // --- VAT codes of a document (ravo_vat_codes.cpp) ---
    // At most four VAT codes on the document's stored lines, the new code
    // strTabIva (upper-cased in the caller's variable) included.
    bool Ver_4_Ivas_MovProduto_bln(QString &strTabIva, const QString &strTipo, const QString &strNumero,
                                   const QString &strAno, const QString &strTerceiro, const QString &strCliFor,
                                   const QString &strUtilizador, ado::Connection &ConnLiga,
                                   bool blnApenasRegistosComSelecFecha);
    // At most four VAT codes in a list's VAT column (by sub-item index or tag).
    bool Ver_4_Ivas_LVW_bln(forms::ListView &lvwListta, qint16 intIndexColuna_TabIva,
                            const QString &strNomeColuna_TabIva);
    // The summary (elements 1 on; element 0 unused) holds no code twice and
    // every code of the lines selected for closing.
    bool VerIvas_ComparaMovProArray(const ado::Connection &connEXE, const QString &strTipo,
                                    const QString &strTerceiro, const QString &strUtilizador,
                                    const QStringList &strArrayTabIva);
    // One tax zone for the document's VAT codes, where zones are controlled.
    bool Ver_Zonas_IVA_MovProduto_bln(const QString &strTipo, const QString &strNumero, const QString &strAno,
                                      const QString &strTerceiro, const QString &strCliFor,
                                      const QString &strUtilizador, ado::Connection &ConnLiga,
                                      const QString &strTabIva1, const QString &strTabIva2,
                                      const QString &strTabIva3, const QString &strTabIva4);

    // --- master-data checks of a product line (ravo_line_checks.cpp) ---
    // The text of the first check that fails, "" when all pass.
    QString VerificarRegistos_str(const QString &strProduto, const QString &strArmazem,
                                  const QString &strLocalizacao, const QString &strLote, const QString &strCliFor,
                                  const QString &strTerceiro, const QString &strEstacao, const QString &strSexo,
                                  const QString &strReferencia, const QString &strModelo, const QString &strCor,
                                  const QString &strTamanho, const QString &strComprimento,
                                  const QString &strFornece, bool blnControlaExistencia);

    // --- stock location, line costs and hour (ravo_stock_location.cpp) ---
    // The location proposed for a line: the fixed one for entries and
    // transfers, else from the movements (optionally only those holding
    // stock); "0" for none. Never raises.
    QString VerLocalizacao(const QString &strProduto, const QString &strArmazem, const QString &strTipo,
                           bool blnApenasComExistencia, bool blnApenasComExistencia_E_MaisRecenteSemExistencia,
                           ado::Connection &ConnLiga, const QString &strLote = {});
    // The product's costs (a Null cost writes 0) into a written line, and the
    // warehouse's when ParamGeral.PMCArmazem is 1. Errors go to the caller.
    void ActualizaCustos_MovProduto(const ado::Connection &conn, const QString &strProduto,
                                    const QString &strArmazem, qint32 lngNumRegistoMovProduto);
    // Stamps the hour on a line or on a document's lines; an empty strHora is
    // looked up (the header's, or the line's, DataSys) on a side connection
    // and comes back as used. Errors end it silently.
    void Actualiza_Hora_MovPro(const ado::Connection &conn, const QString &strCliFor, qint32 lngNumRegisto,
                               const QString &strTipo, const QString &strNumero, const QString &strAno,
                               QString &strHora);

    // --- record duplication (ravo_duplication.cpp) ---
    // Copies one row into a new row of the same or another table in one
    // batch on the caller's connection (inside its transaction) and gives the
    // new row's identity. Errors (no such row among them) go to the caller
    // with nothing inserted. Empty arguments come back filled.
    qint32 ReplicaRegistoNormal(const QString &strTabela, qint32 lngNumRegisto, const QString &strCampoExcepcao,
                                QString &strTabelaDestino, ado::Connection &ConnLiga);

    // --- the exchange database (ravo_exchange_connection.cpp) ---
    // Opens QueltComNet with the server and login of QueltComNet_Config.
    bool Abre_Conn_QueltComNet_bln(ado::Connection &connetiis, bool blnMostraMensagemErro);
    QString Abre_Conn_Contab_string_NAO_USAR(bool blnConfig);

    // --- forms, counts and the main window's progress bar (ravo_forms.cpp) ---
    // True when a loaded form has that name; the argument comes back trimmed
    // and in upper case.
    bool IsLoaded(QString &strNomeForm);
    // Rows of a table (any failure gives 0). A blank strCampoContador counts
    // the table's row key and comes back naming it; "*" counts every row.
    // strWhere_Geral follows " where <table>.<key>>0 " (begin it with " and");
    // Connass nullptr is the company connection.
    long ContaRegistos_lng(const QString &strTabela, QString &strCampoContador, const QString &strWhere_Geral,
                           const ado::Connection *Connass = nullptr, const QString &strInnerJoin = {},
                           bool blnComDistinct = false);
    // Shows the main window's bar for lngContaReggitt steps, or hides it.
    void prgMenu(bool blnActivaPRG, long lngContaReggitt);
    // One step of the bar; repaints only at the whole tenths 10 to 90.
    void prgMenu_Value();
    // Whether step lngValue of lngMax rounds to a whole tenth from 10% to 90%.
    static bool prgMenu_RepaintsAt(long lngValue, long lngMax);
    // The main window's progress bar (nullptr while there is none).
    using MenuProgressBar = std::function<forms::ProgressBar *()>;
    void setMenuProgressBar(MenuProgressBar bar) { m_menuProgressBar = std::move(bar); }

    // --- list views (ravo_listview.cpp) ---
    // Lists built from a column specification, with a hidden sort column for
    // each date and amount column; cells read and written by field name; rows
    // added, selected, deleted, coloured, copied and moved; sorting on a
    // clicked header. Lists get grid lines as the general parameter GridLine
    // says; filling the sort columns of every row shows the main window's bar.
    void Cria_lvwLISTA(forms::ListView &lvwLisTTview, const QString &strNome_Comp_Alinha_KEY_NomeCampo_BARRA);
    QString Cria_ListaParaLVW(const QString &strSQLCompleto, const ado::Connection &connection) const;
    void lvw_RepoeTamanhoColunas(forms::ListView &lvwLisTTview, const QString &strNome_Comp_Alinha_KEY_NomeCampo_BARRA);
    void Carrega_Lista_CamposESPCIAL(forms::ListView &lvwLisTTview, long lngRegisto_LVW);
    QString lvw_GetValue(forms::ListView &lvwLisTTview, long lngLinha, const QString &strCampo) const;
    void lvw_PutValue(forms::ListView &lvwLisTTview, long lngLinha, const QString &strCampo, const QString &strValor);
    long lvw_AddLinha(forms::ListView &lvwLisTTview);
    void lvw_SelectLinha(forms::ListView &lvwLisTTview, long lngIndex);
    void lvw_DeleteLinha(forms::ListView &lvwLisTTview, long lngIndex);
    long lvw_ContaRegSelecionados(forms::ListView &lvwLisTTview) const;
    long Conta_LVW_Registos_Checked(forms::ListView &lvwListaParaContar) const;
    bool lvw_Ver_Se_Tudo_Select(forms::ListView &lvwLisTTview) const;
    // One switch for every list, flipped by each sort.
    void OrdenaLista(forms::ListView &lvwLisTTview, int intColumnHeader_Index_CLICK, bool blnAscendente);
    void lvw_Lista_Cor_Registo(forms::ListView &LVWlistass, qint32 Cores, const QString &strRegSelect, bool blnBold);
    void lvw_Copiar_para_Outro(forms::ListView *lvwOriggem, forms::ListView &lvwDesttino, bool blnPassaRegistos_da_Origem);
    void lvw_PassaRegisto_Cima_Baixo(forms::ListView *lvwOriggem, bool blnParaCima, bool blnParaBaixo);
    // The header text without the sort mark " (Asc.)" / " (Des.)".
    static QString headerWithoutMark(const QString &header);
    // The caption of a known column name; the column captions
    // (Campos_Equivalencias_str) by default.
    void setCaptionOf(std::function<QString(const QString &)> captionOf) { m_captionOf = std::move(captionOf); }

    // --- default dates and typed hours (ravo_time_texts.cpp) ---
    // "HH:mm:ss" of a date-time; a part that cannot be read is "00".
    static QString FormataDataSys_Hora(const Variant &strDataSys);
    // "dd-mm-yyyy" from a day, month and year: blank parts become today's
    // (written back), month 0 or less rolls into the year before (written
    // back), an impossible date gives today. A blank gSepData becomes "-".
    QString Data_Defeito_edat(QString &strDia, QString &strMes, QString &strAno);
    // The last day, "dd-mm-yyyy", of the month intNumMesesADD after the
    // date's; "" for an empty date; RtError 13 for a text that is no date.
    static Variant Data_AdicionaMes(qint16 intNumMesesADD, const QString &strDatabase);
    // What was typed into an hour box as "HH:mm" ("00:00" when unusable); a
    // text ending in "60" is first carried to the next hour, also in the
    // caller's variable.
    static QString FormataHora(QString &strHoraNaoFormatada);
    // Minutes since midnight of "HH:mm".
    static qint32 ConverteHora_Minutos(const QString &strHora);

    // --- code padding and text helpers (ravo_text_helpers.cpp) ---
    // A typed code in the company's stored form: zero-padded on the left to
    // 10 (customers, suppliers) or 15 (products) when the company's switch is
    // 1, else as typed. A blank customer or supplier code is "", a blank
    // product code comes back as passed.
    static QString Zerar_Cliente_str(const QString &strCodigoCliente);
    static QString Zerar_Fornece_str(const QString &strCodigoFornece);
    static QString Zerar_Produto_str(const QString &strCodigoProduto);
    // The character helpers compare one character of the text with the whole
    // character argument, so an empty or longer argument never matches.
    // Each gives "" for a blank text.
    static QString Tirar_Espacos_str(const QString &strString, const QString &strTipoEspaco);
    static QString Tirar_Letras_e_Substituir_str(const QString &strString, const QString &strTipoCaracter,
                                                 const QString &strTipoCaracterSubstituir);
    // The text after its leading run of the character (the whole text when
    // it does not begin with it).
    static QString Tirar_Zeros_Esquerda_str(const QString &strString, const QString &strTipoCaracter);
    // Every occurrence of the word, found without regard to case, replaced;
    // the word comes back upper-cased. An empty word changes nothing.
    static QString Tirar_Palavras_str(const QString &strString, QString &strPalavra,
                                      const QString &strPalavraSubstituta);
    // CR and LF each become one space.
    static QString Tira_Enter_Texto_str(const QString &strTexto);
    // The digits of the text and the characters equal to strExcepcao.
    static QString Tira_Letras_dos_Numeros(const QString &strConteudo, const QString &strExcepcao);
    // Trims the caller's text; "" when its first two characters make a
    // number, else the text from its third character.
    static QString Tira_Primeiras_DUAS_Letras(QString &strConteudo);
    // Progress in the shared wait window, closed when lngValor reaches lngTotal.
    void Barras(qint32 lngValor, qint32 lngTotal, bool blnMostraBarra);

    // --- accent stripping for files and banks (ravo_accents.cpp) ---
    // Accented letters to plain ones and, unless blnApenasAcentos, 39
    // symbols to "_"; in the caller's text, which is also returned.
    static QString TiraAcentos(QString &strTexto, bool blnApenasAcentos);
    // Letters plain and 23 symbols to a space, in the caller's text.
    static QString TiraAcentosBancoBarclays(QString &strTexto);
    // A copy for payment messages: letters plain, symbols to a space, "&" to
    // "+", the euro sign to "E", "_" to "-", one "/" off either end.
    static QString TiraAcentosSEPA(const QString &strTexto);
    // Only digits, letters A to Z and the accented letters of the table.
    static bool VerConteudoAZ09(const QString &strValue);

    // --- list settings and combo fillers (ravo_list_settings.cpp) ---
    // Column widths (twips) of a list in the per-user settings store:
    // application "WDomvar", section the form, keys list name + "_" + column.
    void lvw_Lista_SaveSettings(forms::ListView &LVWlistass, const QString &strNomeForm);
    // Widths back; a missing key leaves the column as it is.
    void lvw_Lista_GetSettings(forms::ListView &LVWlistass, const QString &strNomeForm);
    // The combo filled with the distinct values of one column, or of two
    // ("a,b") joined by " - ". Column, table, condition and union are program
    // text. A closed connection or a blank column or table leaves the combo;
    // any failure ends the fill silently. Returns "".
    QString Carregar_CMB(QComboBox &cmb_Combo, const QString &strCampo, const QString &strTabela,
                         const ado::Connection &Connectyys, const QString &strWhere_Completo = {},
                         const QString &strUNION = {});
    // The option control filled with "key:description;" entries of a table
    // (";" and ":" inside them become "," and "."); a blank description
    // column is the key column, written back. A null description ends the
    // fill with the empty list. Column, table and condition are program text.
    QString Carregar_ESEL(ui::SelOpta &eselLista, const QString &strCampoChave, QString &strCampoDescricao,
                          const QString &strTabela, const ado::Connection &Connectyys,
                          const QString &strWhere_Completo = {});
    // The entries Carregar_ESEL loads, read without a control; nothing when
    // the read fails (the control then keeps the empty list).
    std::optional<QString> Lista_ESEL(const QString &strCampoChave, const QString &strCampoDescricao,
                                      const QString &strTabela, const ado::Connection &Connectyys,
                                      const QString &strWhere_Completo = {});

    // --- tax numbers and bank accounts (ravo_tax_numbers.cpp) ---
    // The Portuguese tax number of an entity or of the number given: nine
    // digits, no leading zero, modulus-11 check digit; other countries pass.
    // With a blank number and an entity code the entity's country and number
    // are read (written back). strCliFor comes back upper-cased. The reason
    // is shown when blnMostraMSG.
    bool ValidaContribuinte(QString &strPais, QString &strContribuinte, QString &strCliFor,
                            const QString &strTerceiro, bool blnMostraMSG);
    // Tells when another customer ("C") or supplier ("F") of the country has
    // the number (never for 999999990 nor for strCodigoIgnorar itself).
    Variant VerContribuinte(const QString &strCliFor, const QString &strCodigoIgnorar,
                            const QString &strContribuinte, const QString &strPais);
    // True when the number holds anything but digits (with a warning when asked).
    bool VerContribuinteComLetras(const QString &strContribuinte, bool blnMostraMSG);
    // The national bank account number: 21 digits, bank code not 0000, the
    // check digits of ISO 7064 MOD 97-10 on the first 19.
    static bool ValidaNib(const QString &Nib);

    // --- a user's cash box and blocked products (ravo_user_blocks.cpp) ---
    // Whether the user may choose another cash box (UtilConfGeral.AltCaixa
    // not 0): the box and its search button are enabled; otherwise the box
    // gets the user's own cash box and both are disabled (False). No row:
    // True, the controls untouched.
    bool Utilizador_Caixa_Controlo(const QString &strUtilizz, QLineEdit &txtTexty, QAbstractButton &cmdBott_Pesca);
    // Whether the product is in the user's UtilConfGeral.BloqProduto list
    // (codes each followed by "£", letter case ignored). A blank user is the
    // session's, written back.
    bool VerBloqueioUtilProduto(const QString &strProduto, QString &strUtilizador);
    bool VerBloqueioUtilProduto(const QString &strProduto);

    // --- country names and postal codes (ravo_countries.cpp) ---
    // The Portuguese name of the country whose ISO alpha-3 or alpha-2 code
    // is exactly strPrefixo; "" for none.
    static Variant Pais(const QString &strPrefixo);
    // Four digits, "-", three digits: the fifth character becomes the dash,
    // other non-digits "0", cut or filled with "0" to eight characters.
    static QString ValidaCodPostal4_3(QString CodigoPostal);

    // --- list conditions and text files (ravo_sql_file.cpp) ---
    // " and (col='a' or col='b') " for the separated values (each quoted),
    // or "" when none. The column name is program text.
    static QString Gerar_SQL(const QString &strLista, const QString &strSeparador, const QString &strCampo);
    // Writes the text, in Windows-1252, as strDirectorio + "/" +
    // strNomeFicheiro; an existing file is replaced only once the whole text
    // is written. A failure is reported ("Gravar Ficheiro TXT") and False.
    static bool TXT_GravarFicheiro(const QString &strDirectorio, const QString &strNomeFicheiro,
                                   const QString &strConteudoTXT);

    // --- movement authorisation requests (ravo_authorisations.cpp) ---
    // Files a pending request (AutorizaMov) for the type and third party
    // when the type asks for authorisation; True then, also when one was
    // already pending (nothing filed twice, even from two workstations at
    // once). An empty reason is filed as "Pedido de Autorização", written
    // back. A closed connection is replaced by gConnEmpresa. Errors go to
    // the caller.
    bool AutorizaMov_Registo(ado::Connection &conn, const QString &strTipo, const QString &strTerceiro,
                             QString &strMensagem);
    // Tells the state of the newest pending request of the type and third
    // party on a connection of its own: "N" under analysis, "S" authorised,
    // "" none (or no connection). strUtilizador is not used.
    QString AutorizaMov_Controlo(const QString &strTipo, const QString &strUtilizador, const QString &strTerceiro);

    // --- margin-table prices (ravo_margins.cpp) ---
    // " and <key column>='<value>'": the condition that picks the margin
    // tiers of a customer ("C") or supplier ("F"), keyed by the column the
    // kind's first tier names (the last filled of Terceiro, Grupo, Familia,
    // SubFamilia); " and Grupo='XXXXXXX'" (no tier) when none is named.
    QString MC_SQL_Patamar_str(const QString &strCliFor, const QString &strEntidade,
                               const ado::Connection &ConnLigaSQL);
    // The margin row that applies to the product and entity, handed back in
    // the arguments with the base price, the band name and the PVP
    // (every output 0 when there is none). Always returns Empty.
    Variant MC_Guarda(const QString &strCliFor, const QString &strEntidade, const QString &strProduto,
                      Currency curPrecoLancado, Currency &curArm_Valor, Currency &curArm_Perc,
                      Currency &curFarm_Valor, Currency &curFarm_Perc, Currency &curFarm_Fee, Currency &curFarm_INF,
                      Currency &curPort1041, Currency &curValorMargem, Currency &curPrecoBase, QString &strEscalao,
                      Currency &curPVP, const ado::Connection &ConnLigaSQL);
    // The PVP worked back to the price without VAT less the second margin
    // and the fee (PVF); 0 when no tier applies.
    Currency MC_CalculaPVF(const QString &strCliFor, const QString &strEntidade, const QString &strProduto,
                           Currency curPVPMax, Currency curPVP, const ado::Connection &ConnSQL);
    // The PVP worked back to the base price before both margins (PVA),
    // rounded to the price decimals, or the product's stored PVA when the
    // tiers are placed by it; 0 when no tier applies.
    Currency MC_CalculaPVA(const QString &strCliFor, const QString &strEntidade, const QString &strProduto,
                           Currency curPVPMax, Currency curPVP, const ado::Connection &ConnSQL);

    // --- postal-code street choice (ravo_postal_streets.cpp) ---
    // The NumRegisto of the TabPostal row of a postal code: the one row, or
    // the street the user picks when the code has several; 0 for none or a
    // cancelled choice.
    qint32 CodigoPostalRuas_lng(const QString &strCodigoPostal);
    // The street list window (the records' windows install it); without one
    // a code of several streets gives 0.
    using ListaRuas = std::function<qint32(const QString &strCodigoPostal)>;
    void setListaRuas(ListaRuas lista) { m_listaRuas = std::move(lista); }

    // --- delivery-note balances (ravo_delivery_notes.cpp) ---
    // Notes are addressed by type, number and date ("yyyy-mm-dd"); their
    // lines by product and order number. Quantities are exact money; errors
    // go to the caller.
    // Whether the document still has a delivered line not fully returned.
    bool Ver_se_Guia_Activa_bln_SEG(const QString &strTipo, const QString &strNumero, const QString &strAno,
                                    const QString &strProduto, const ado::Connection &conn);
    // Whether the note has a satisfaction row (customer side for a type of
    // module "FC", supplier side otherwise).
    bool Ver_se_GuiaProcCL_bln_SEG(const QString &strTipoGuia, const QString &strNumGuia, const QString &strPDataGuia,
                                   const ado::Connection &conn);
    // Whether the note line is fully returned (returns not annulled at
    // least its issued quantity).
    bool Ver_se_ExisteDevolv_Guia_bln_SEG(const QString &strProdutoDAguia, const QString &strNumOrdemGuias,
                                          const QString &strTipoGuia, const QString &strNumGuia,
                                          const QString &strP_DataGuia, const ado::Connection &conn);
    // The outstanding quantity of a note or line by the module's rule ("CL",
    // "FO", "FC", "FF"), on gConnEmpresa; "CL" and "FO" without a product
    // write the note's total into curQtyBase.
    Currency Ver_se_Guia_Mov_CL_cur_SEG(const QString &strModulo, Currency &curQtyBase, const QString &strProduto,
                                        const QString &strNumOrdemGuias, const QString &strTipoGuia,
                                        const QString &strNumeroGuia, const QString &strPDataGuia,
                                        bool blnExcepcao = false);
    // Issued less everything processed (product lines, both satisfaction
    // tables), optionally for one product and order number.
    Currency Guia_QtySaldo(const ado::Connection &conn, const QString &strTipoGuia, const QString &strNumGuia,
                           const QString &strPDataGuia, const QString &strProdutoGuia, const QString &strNumOrdemGuias);
    // Returned lines plus both satisfaction tables.
    Currency Guia_QtyDevolvida(const ado::Connection &conn, const QString &strTipoGuia, const QString &strNumGuia,
                               const QString &strPDataGuia, const QString &strProdutoGuia,
                               const QString &strNumOrdemGuias);
    // How many of a customer's ("C") or supplier's ("F") closed notes have a
    // positive balance; 0 for an empty kind or code; RtError 5 for another kind.
    qint32 Guia_NumGuiasPendentes(const QString &strCliFor, const QString &strTerceiro, const ado::Connection &conn);
    // Whether the entity has a closed, not annulled note with a positive
    // balance (in the user's warehouse unless UtilConfGeral.AltArmazem).
    bool Guia_VerGuiasAberto(const QString &strCliFor, const QString &strTerceiro, const ado::Connection &conn);

    // --- customer credit limit (ravo_credit_limit.cpp) ---
    // Whether a document of the type and amount may be made for the
    // customer under the credit limit (for users whose BloqueiaCliente is
    // 1). Over the limit, a blank type, a debit type ("D+") or a delivery
    // note (not allowed, or too many pending) is refused with its message,
    // and the type's approval may be asked for. Under a group's "CP" rule the
    // main customer's code comes back in strCliente. Database errors pass
    // the check they would decide.
    bool LimiteDebito_Cliente_bln(QString &strCliente, const QString &strTipo, Currency curValorLancamento);
    // A customer's open balance over all dates (the prices' balance of
    // customers installs it); without one the balance is 0.
    using SaldoCliente = std::function<Currency(const QString &strCliente)>;
    void setSaldoCliente(SaldoCliente saldo) { m_saldoCliente = std::move(saldo); }

    // --- users' rights on movement types (ravo_user_rights.cpp) ---
    // Whether strUtilizador may post documents of strTipoMov: a user without
    // rows in TabTipoMovUtilizador may use every type, one with rows only
    // those listed. With blnMostraMSG a refusal says so, and a type that a
    // salesperson's configuration uses is warned about (not in the suite's
    // back-office program); the warning never changes the answer. Database
    // errors reach the caller.
    bool TipoMov_Utilizador_bln(const QString &strTipoMov, const QString &strUtilizador, bool blnMostraMSG = true);

    // --- overdue-documents control (ravo_overdue.cpp) ---
    // Whether the caller may go on for a customer with overdue documents
    // (debit documents due, less the customer's days of tolerance, by the
    // server's date): with no type only the warning; a type ("OBRAS" for
    // works) is refused by the customer's blocks, through the block window
    // where the designated user may release it. Silently (blnMostraMensagens
    // false) a refusal is False with its text in gUltimaMensagemErro. Under
    // a group with "CP" members the main customer's code comes back in
    // strCliente. False with no company connection.
    bool Controlo_Doc_Vencidos(QString &strCliente, const QString &strTipoMov, bool blnMostraMensagens);
    // The overdue-documents block (the records' windows install it): line
    // 1, line 2 (the customer's name appended) and the customer; 1 when a
    // designated user released the movement. Without one nothing is released.
    using AlertaDocumentosVencidos =
        std::function<int(const QString &strMensagem1, QString &strMensagem2, const QString &strCliente)>;
    void setAlertaDocumentosVencidos(AlertaDocumentosVencidos alerta) { m_alertaVencidos = std::move(alerta); }

    // Who creates the documents database on the session's server (the
    // companies' service installs it); none by default.
    using DocumentsDatabaseCreator = std::function<void()>;
    void setDocumentsDatabaseCreator(DocumentsDatabaseCreator creator) { m_createDocuments = std::move(creator); }

    // ===== prices, VAT and fiscal regimes (ravo_vat.cpp, ravo_rounding.cpp,
    // ravo_line_prices.cpp, ravo_margin_price.cpp, ravo_fs_limits.cpp,
    // ravo_vat_liable.cpp, ravo_cash_vat.cpp, ravo_settlement.cpp) =====
    // An empty or closed connection argument becomes gConnEmpresa, also in
    // the caller's variable. Keys are bound parameters. A read that fails
    // where its failure would become an amount raises RtError naming the
    // table (also kept in Erros); a missing row keeps the rule's answer.

    // --- VAT amounts and VAT-inclusive prices (ravo_vat.cpp) ---
    // The inherent VAT of a taxable amount, rounded by the customer's ("C"),
    // supplier's ("F") or cash documents' ("CX") VAT decimals and mode; 0
    // for a code without inherent rate. Unknown kinds and entities cut to units.
    Currency IVA_IntraComunitario_cur(const QString &strTabIva, Currency curValorIncid, const QString &strCliFor,
                                      const QString &strTerceiro, ado::Connection &ConnLiga);
    Currency IVA_IntraComunitario_cur(const QString &strTabIva, Currency curValorIncid, const QString &strCliFor,
                                      const QString &strTerceiro);
    // The VAT of an amount, not rounded; under a VAT-inclusive code the
    // caller's amount becomes its value without VAT. 0 for an unknown code.
    Currency IVA_Calcular_IVA_cur(const QString &strTabIva, Currency &curValorIncid, ado::Connection &ConnLiga);
    // The price without VAT: a medicine's purchase VAT taken out first, else
    // the code's VAT when included; rounded to lngCasaDecPreco (negative:
    // gCasasDecimaisPreco, written back) whenever TabIva has the code, the
    // price unrounded when it has not.
    Currency Preco_Sem_IVA_cur(const QString &strTabIva, Currency curValorIncid, const QString &strProduto,
                               ado::Connection &ConnLiga, int &lngCasaDecPreco);
    Currency Preco_Sem_IVA_cur(const QString &strTabIva, Currency curValorIncid, const QString &strProduto = {});
    // The price with the customer's surcharge (TaxaAgravamento above 0),
    // rounded to the price decimals.
    Currency TaxaAgravamento_cur(const QString &strCliente, Currency curPreco);
    // The VAT code that replaces strTabIva: the customer's equivalence over
    // the warehouse's; "" for none.
    QString ClientesTabIva_str(const QString &strCliente, const QString &strTabIva, const QString &strArmazem,
                               ado::Connection &ConnLiga);

    // --- discounts, line totals and rounding by entity (ravo_rounding.cpp) ---
    // The total of three cascading discount percentages on the amount
    // rounded to the company's decimals; rounded to lngArrCasaDec.
    Currency Desconto_Calcular_cur(Currency curValorIncid, Currency curDescontoPer1, Currency curDescontoPer2,
                                   Currency curDescontoPer3, int lngArrCasaDec = 4);
    // A line's total with VAT, rounded by the entity's line levels 4 to 6.
    // Under a VAT-inclusive code the goods already hold the VAT.
    Currency Linha_Calcular_cur(const QString &strCliFor, const QString &strEntidade, Currency curQuantidade,
                                Currency curPreco, Currency curDescontoPer1, Currency curDescontoPer2,
                                Currency curDescontoPer3, const QString &strTabIva);
    // The value rounded by the customer's or supplier's settings of a level
    // 1 to 10 (one query each call); a cap lngCasaDec (negative:
    // gCasasDecimais, written back) below the entity's decimals wins, halves
    // away from zero. 0 comes back at once, the arguments untouched.
    Currency Arredonda_Valores_cur(const QString &strCliFor, const QString &strEntidade, Currency curValor_a_Arredondar,
                                   int intTipoArredonda, ado::Connection &ConnLiga, int &lngCasaDec);
    Currency Arredonda_Valores_cur(const QString &strCliFor, const QString &strEntidade, Currency curValor_a_Arredondar,
                                   int intTipoArredonda);
    // A unit discount value as a percentage of the gross line; 0 for a gross of 0.
    Currency DescontoVALOR_to_PERC(Currency curValorDescontoUnitario, Currency curQuantidade, Currency curPrecoComIva,
                                   Currency curTotalLinha);

    // --- the virtual invoice of one line (ravo_virtual_invoice.cpp) ---
    // The grand total of a document made of this one line, rounded level by
    // level by the entity's settings, its other taxes included; nothing is
    // written. An empty entity becomes the sundry customer and, under a
    // VAT-inclusive code, the price its value without VAT, both written back.
    // Failures reach the caller.
    Currency FacturacaoVirtual(const QString &strCliFor, QString &strEntidade, const QString &strProduto,
                               Currency curQuantidade, Currency &curPreco, Currency curDescontoPer1,
                               Currency curDescontoPer2, Currency curDescontoPer3, const QString &strTabIva,
                               Currency curTaxaIva);
    // The other taxes of a line held in memory (the taxes install them): the
    // taxes that bear VAT, their VAT and those that bear none; without them 0.
    using ImpostosVirtuais = std::function<void(
        const QString &strCliFor, const QString &strEntidade, const QString &strProduto, Currency curQuantidade,
        Currency curValorIliq, Currency curTotalDesconto, Currency curTaxaIva, Currency &curValorImposto,
        Currency &curValorIVA, Currency &curValorImpostoNaoSujeitoIVA, ado::Connection &ConnLiga)>;
    void setImpostosVirtuais(ImpostosVirtuais impostos) { m_impostosVirtuais = std::move(impostos); }

private:
    ImpostosVirtuais m_impostosVirtuais;

public:
    // The entity's prompt-payment discount when the type debits the customer
    // ("D+") or credits the supplier ("C+"); 0 otherwise. A connection it
    // opens into an empty ConnLanca is left open for the caller to close.
    Currency DescontoPP_Percentagem_cur(const QString &strCliFor, const QString &strCodigoEntidade,
                                        Currency curIncidencia, const QString &strTipoMov, ado::Connection &ConnLanca);

    // --- price, discounts and salesperson of a line (ravo_line_prices.cpp) ---
    // The unit price by the user's price rule (customers, "C") or the last
    // purchase price (suppliers, "F"); intRetPrecario gets the price level.
    Currency GET_PrecosProdutos_cur(const QString &strCliFor, const QString &strEntidade, const QString &strProduto,
                                    qint16 &intRetPrecario, ado::Connection &ConnLiga);
    Currency GET_PrecosProdutos_cur(const QString &strCliFor, const QString &strEntidade, const QString &strProduto);
    // The price of a product for a works, by its type's or the works'
    // price column, markup and quotation; strPrecarioAplicado gets the column.
    Currency GET_PrecosProdutos_OBRAS_cur(const QString &strNumObra, const QString &strProduto,
                                          bool blnAdicionaPercentagemREQ, QString &strPrecarioAplicado,
                                          ado::Connection &ConnLiga);
    // The three discounts of a line by the user's discount rule.
    void GET_DescontosProdutos(const QString &strCliFor, const QString &strEntidade, const QString &strProduto,
                               const QString &strTipo, Currency curPrecoVenda, Currency &curDesc1, Currency &curDesc2,
                               Currency &curDesc3, ado::Connection &ConnLiga);
    // What those two take of the user and the entity, whatever the product:
    // read once, they price the lines of many products alike.
    struct RegrasPrecoLinha {
        QString cliFor;       // "C" customer, "F" supplier
        QString precario;     // UtilConfGeral.Precario
        std::optional<qint16> nivel; // the price level the rule gives, when it gives one
        QString colunaPreco;  // the product's price column ("" for none)
        QString descontos;    // UtilConfGeral.Descontos
        std::array<QString, 3> colunasDesconto{}; // UtilConfGeral.Desconto1..3 of rules "P" and "C"
        std::array<Currency, 3> descontosEntidade{}; // the customer's, rule "C"
        bool descontosDoProdutoFornecedor = false;   // UtilConfGeral.DescFFpro 1
    };
    RegrasPrecoLinha RegrasPrecoLinha_ler(const QString &strCliFor, const QString &strEntidade,
                                          ado::Connection &ConnLiga);
    // The product's columns those rules read (its price and, by rule "P",
    // its discounts), each as the rules take it (0 for Null or no row), in
    // one read; empty when that read fails, and each is then read alone.
    using ValoresProduto = QHash<QString, Currency>;
    ValoresProduto ValoresProdutoPelasRegras(const RegrasPrecoLinha &regras, const QString &strProduto,
                                             ado::Connection &ConnLiga);
    // GET_PrecosProdutos_cur and GET_DescontosProdutos by rules read before,
    // with the product's columns read before when given.
    Currency PrecoPelasRegras_cur(const RegrasPrecoLinha &regras, const QString &strEntidade,
                                  const QString &strProduto, qint16 &intRetPrecario, ado::Connection &ConnLiga,
                                  const ValoresProduto *valores = nullptr);
    void DescontosPelasRegras(const RegrasPrecoLinha &regras, const QString &strEntidade, const QString &strProduto,
                              const QString &strTipo, Currency curPrecoVenda, Currency &curDesc1, Currency &curDesc2,
                              Currency &curDesc3, ado::Connection &ConnLiga, const ValoresProduto *valores = nullptr);
    // The line's salesperson by the user's rule, else the customer's; "" for none.
    QString GET_Vendedor_str(const QString &strCliente, const QString &strProduto, ado::Connection &ConnLiga);
    // The tabled and tier discounts (the discount tables install them);
    // without them the discounts stay as they are.
    struct DescontosTabela {
        std::function<void(const QString &strCliente, const QString &strProduto, Currency &d1, Currency &d2,
                           Currency &d3)>
            tabelados;
        std::function<void(const QString &strCliFor, const QString &strEntidade, const QString &strProduto,
                           Currency curPreco, const QString &strTipoMov, Currency &d1, Currency &d2, Currency &d3)>
            patamares;
    };
    void setDescontosTabela(DescontosTabela descontos) { m_descontosTabela = std::move(descontos); }

    // --- simplified-invoice limits (ravo_fs_limits.cpp) ---
    // Whether a customer document of the simplified-invoice class may be
    // closed: the company's limits by services, VAT-liable state and retail,
    // the zero-rate ban, and the customer's VAT-liable state settled first
    // (asked with messages, written at once on conn). Refusals are shown
    // with blnMostraMensagens, else their text goes to strMensagem_RET (the
    // handheld program's short text there). Unreadable settings, type or
    // customer refuse with the reason; they never pass.
    bool ControlaLimitesFS(ado::Connection &conn, const QString &strTipo, const QString &strCliente,
                           Currency curTotalDoc, Currency curTotalIVA, const QString &strTabIva1,
                           const QString &strTabIva2, const QString &strTabIva3, const QString &strTabIva4,
                           qint16 &intSujeitoPassivo_RET, bool blnMostraMensagens, QString &strMensagem_RET);

    // --- the customer header's VAT-liable override (ravo_customer_header_help.cpp) ---
    // A caller that knows the VAT-liable state of a customer document sets
    // both; the customer header then takes the integer instead of the
    // customer's own flag. Nothing in this program sets them.
    bool blnAjuda_LancMovCliente = false;
    qint16 intLancMovCliente_SujeitoPassivo = 0;
    // The VAT-liable flag the customer header starts its simplified-invoice
    // check with: the override when it is on, else intDoCliente.
    qint16 SujeitoPassivo_LancMovCliente(qint16 intDoCliente) const;

    // --- VAT-liable person and taxpayer checks (ravo_vat_liable.cpp) ---
    // Asks once whether the customer of a retail company's simplified
    // invoice is VAT-liable and stores the answer on conn.
    void VerificaSujeitoPassivo(ado::Connection &conn, const QString &strTipo, const QString &strCliente);
    // Where the company demands it, asks a party's undefined VAT-liable
    // state (strCliFor upper-cased in place); False when the user cancels.
    // Errors go to the caller.
    bool VerificaSujeitoPassivo_FICHA(QString &strCliFor, const QString &strTerceiro, ado::Connection &conn,
                                      const QString &strMsgBox_FormCaption);
    // "D" for a sundry customer, "C" otherwise.
    QString TipoCliente(const QString &strCliente);
    // The configured replacement of a taxpayer number, else the number trimmed.
    QString SubstituirContribuinte(const QString &strContribuinte);
    // Whether a typed document number holds ASCII digits only (blank passes).
    bool ValidaNumeroDoc(const QString &strNumero, bool blnMostraAviso);

    // --- cash-basis VAT regime (ravo_cash_vat.cpp); errors go to the caller ---
    // The date "yyyy-mm-dd" at which a document's VAT falls due under the
    // period (the latest begun by the date) of the type's regime; "" for none.
    QString IvaCaixa_DataVenc(ado::Connection &conn, const QString &strTipo, const QString &strPDataDoc);
    // Whether a document of the type may go on for the entity: refused for an
    // entity outside the regime on a type under it; asked ("Continuar o
    // Processo?") for an entity under it on a type outside it.
    bool IvaCaixa_ValidaIntervenientes(ado::Connection &conn, const QString &strCliFor, const QString &strTerceiro,
                                       const QString &strTipo);
    // Whether both the entity and the type are under the regime.
    bool IvaCaixa_EmRegimeIvaCaixa(ado::Connection &conn, const QString &strCliFor, const QString &strTerceiro,
                                   const QString &strTipo);
    // The open incidence and VAT of a VAT code of a document (the first slot
    // of that code) less its settlements' split (only those settled by
    // strPDataRef when it is given); not clamped.
    void IvaCaixa_SaldoDisponivelTabIva(const QString &strTabIva, Currency &curIncidenciaDISP_RET,
                                        Currency &curMontanteDISP_RET, const QString &strTipo,
                                        const QString &strNumero, const QString &strAno, const QString &strCliFor,
                                        ado::Connection &connREAD, const QString &strPDataRef = {});
    // The same over the VAT codes the document shares with a base document.
    void IvaCaixa_SaldoDisponivelDoc(const QString &strTipoBase, const QString &strNumeroBase,
                                     const QString &strAnoBase, const QString &strTipo, const QString &strNumero,
                                     const QString &strAno, const QString &strCliFor, ado::Connection &connREAD,
                                     Currency &curIncidenciaDISP_RET, Currency &curMontanteDISP_RET);

    // --- settlement of documents and cash totals (ravo_settlement.cpp) ---
    // Settles a customer document with a receipt without lines, when the
    // user's settings allow it: a link in Atribui and both balances lowered
    // by the smaller of the offer and what is open. A balance changed by
    // another connection since it was read raises the optimistic-lock error
    // and is never overwritten. Refusals of the effects rules leave their
    // reason in gUltimaMensagemErro. Errors go to the caller; run it inside
    // the caller's transaction for all or nothing.
    bool AtribuiDoc(ado::Connection &conn, const QString &strRec_Tipo, const QString &strREC_Numero,
                    const QString &strREC_PData, const QString &strFac_Tipo, const QString &strFAC_Numero,
                    const QString &strFAC_PData, Currency curTotalDoc);
    static constexpr long ErroSaldoAlterado = -2147217864;
    // Whether a document's cash movements add up to its total (True when
    // there is nothing to compare).
    bool Verifica_TotaisMovCaixa(const QString &strTipo, const QString &strNumero, const QString &strAno,
                                 bool blnMovCliente_MovCaixa, bool blnMovFornece_MovCaixa);

    // --- margin-table prices (ravo_margin_price.cpp) ---
    // The price of a product after the margins of its tier (the tier's
    // values, or those passed in with blnComValoresDeReferencia), with or
    // without VAT, rounded to the price decimals; the tier's values, the
    // margin, the base price and the PVP come back in the arguments. 0 when
    // margins do not apply or no tier holds the price. Mode "PVF" without a
    // placement method says so and returns the source price. Errors (a Null
    // tier value, RtError 94; Farm_INF 100, RtError 11) go to the caller.
    Currency MC_Preco_cur(const QString &strCliFor, const QString &strEntidade, const QString &strProduto,
                          Currency curTxIva, Currency curPrecoOrigem, bool blnComValoresDeReferencia,
                          Currency &curArm_Valor, Currency &curArm_Perc, Currency &curFarm_Valor,
                          Currency &curFarm_Perc, Currency &curFarm_Fee, Currency &curFarm_INF,
                          Currency &curPort1041, Currency &curValorMargem, Currency &curPrecoBase,
                          QString &strEscalao, Currency &curPVP, bool blnRetornaPrecoComIVA,
                          ado::Connection &ConnLigaSQL);

    // --- the suite's sibling programs (ravo_fs_limits.cpp) ---
    // Executable names of the restaurant handheld, back-office sales and
    // restaurant programs, of the one whose credit notes from points are not
    // handed to the tax authority and of the point-of-sale program (settings,
    // empty by default: never this program), and the running program's own.
    struct ProgramasIrmaos {
        QString restauranteMovel;
        QString retaguarda;
        QString restaurante;
        QString semComunicacaoATPontos{};
        QString pontoVenda{};
    };
    void setProgramasIrmaos(ProgramasIrmaos nomes) { m_programasIrmaos = std::move(nomes); }
    const ProgramasIrmaos &programasIrmaos() const { return m_programasIrmaos; }
    void setNomeExecutavel(const QString &nome) { m_nomeExecutavel = nome; }
    QString nomeExecutavel() const;
    // Whether this program runs under the executable name given (never an empty one).
    bool emPrograma(const QString &nome, Qt::CaseSensitivity cs) const;
    // Whether this program runs as the restaurant handheld program.
    bool emRestauranteMovel(Qt::CaseSensitivity cs) const;
    // Whether this program runs as the sibling whose credit notes from
    // points skip the tax authority (names compared in capitals).
    bool emProgramaSemComunicacaoATPontos() const;

private:
    bool openSibling(ado::Connection &Connecxao, const QString &programa, const QString &configDatabase,
                     bool blnConfig, int intConnTimeOut);
    void exchangeRows(forms::ListView &list, int a, int b);
    void terminaPrograma();
    DocumentsDatabaseCreator m_createDocuments;
    ListaRuas m_listaRuas;
    AlertaDocumentosVencidos m_alertaVencidos;
    SaldoCliente m_saldoCliente;
    TerminaPrograma m_terminaPrograma;
    bool m_terminoPedido = false;  // by ValidaTipoClassifica, messages off
    DescontosTabela m_descontosTabela;
    ProgramasIrmaos m_programasIrmaos;
    QString m_nomeExecutavel;
    MenuProgressBar m_menuProgressBar;
    int m_direction = 0; // the sort switch
    std::function<QString(const QString &)> m_captionOf;

    // ===== form helpers and general services (second block) =====
public:
    // --- text, number, folder and option-list helpers (ravo_form_helpers.cpp) ---
    // The account code trimmed, without its points: " 21.1.01 " gives "21101".
    static QString TiraPontos(const QString &strContaCP);
    // The value with the decimals asked for (0 to 10; any other count none),
    // grouped by thousands, through the run time's mask formatting (without
    // decimals it ends in the mask's decimal point); the two separators go
    // into the mask as they are. Errors go to the caller.
    static QString FormatValores_str(double dblValor, qint16 lngDecimais, const QString &strSeparador_Decimas,
                                     const QString &strSeparador_Grupos);
    // The largest number above 0 read at the start of sub-item intColuna of
    // the rows, plus 1; 1 for none. RtError 6 past 16 bits.
    static qint16 Proxima_Ordem_EDI_int(forms::ListView &lvwListVieww, qint16 intColuna);
    // Creates a folder (one level) that is neither a folder nor a file yet;
    // False when it exists or cannot be made.
    static bool Cria_Directorio(const QString &strCaminho_Directorio);
    // The name after the last backslash or "/"; a bare name whole, a blank
    // path as it is.
    static QString Nome_do_Ficheiro_str(const QString &strCaminhoCompleto);
    // The path after its last separator: the whole path without one, "" when
    // it ends with one or is blank.
    static QString Directorio_Actual(const QString &strCaminho_Completo, const QString &strSeparador_);
    // The combo emptied and given the screen's fonts, showing "Times New Roman".
    static void CarregarFontes(QComboBox &cmb_Combo);
    // The movement types (code, description, then the columns asked for) into
    // the list, which keeps its columns; ticked when blnItemCheck.
    // strSQL_AND (" and ...") and strOrder are program text; an empty order
    // comes back as " Order by Modulo,Descricao". Failures end the fill quietly.
    void Carregar_TiposMovimento_lvw(forms::ListView &lvwListinha, const QString &strSQL_AND, bool blnCarregaModulo,
                                     bool blnCarregaAfecta_Cli, bool blnCarregaAfecta_For, bool blnCarregaAfecta_STK,
                                     bool blnItemCheck, bool blnCarregaAfecta_CAIXA, bool blnCarregaAfecta_Banco,
                                     QString &strOrder);
    // Option lists ("key:description;"): the description of the entry whose
    // whole key is the one asked for (exact case, at most 200 characters,
    // trimmed), "" for none; and the key of the first entry whose whole
    // description (trimmed) is strDescricao, "" for none.
    static QString Descricao_Esel(const ui::SelOpta &eselNomeESEL);
    static Variant Chave_Esel(const ui::SelOpta &eselNomeESEL, const QString &strDescricao);
    static QString Descricao_Lista(const QString &eselLista, const QString &strChave);

    // --- document number rule, SAF-T classes and Sim/Não (ravo_document_classes.cpp) ---
    // Whether a new document's number may be typed: not for a signed type or
    // a copy of originals while Paramgeral_OutrosDados.D8632_NaoAltNumerador
    // is 1. A failing read goes to the caller.
    bool PodeAlterarNumero(ado::Connection &conn, const QString &strTipo);
    // The switch the signing routines ask: always on.
    static bool GeraAssinaturaQuelt() { return true; }
    // The SAF-T classes a type may take as an option list: the empty entry
    // first when asked, "@@@" always, then a module's classes ("CL", "FC",
    // "FF", compared exactly) or, without a module, the transport, the
    // goods-check or every class; with blnApenasCodigos only the keys, each
    // followed by ";".
    static QString ListaTipoMovClassifica(bool blnComRegistoVazio, bool blnApenasDocTransporte,
                                          bool blnApenasDocConferenciaMercadorias, const QString &strModulo,
                                          bool blnApenasCodigos);
    // "Sim" only for 1; 1 only for "sim" in any case (not trimmed).
    static QString SimNao_Ret_str(qint16 intValor);
    static qint16 SimNao_Ret_int(const QString &strValor);

    // --- column captions (ravo_column_captions.cpp) ---
    // The Portuguese caption of a column or table name (any case); the name
    // itself when it has none.
    static QString Campos_Equivalencias_str(const QString &strNomeCampo);

    // --- the tills' cash float (ravo_cash_float.cpp); errors go to the caller ---
    // Asks once (information, then "Sim"/"Não"/"Cancelar") how to create the
    // first float of the tills (or the one till) that have none: "Sim" opens
    // the cash-float window for each, "Não" writes a zero entry with the
    // control off, "Cancelar" leaves them to the next call. Returns Empty.
    Variant FundoManeio_VerificacaoPorCaixa(const QString &strCaixa);
    // The entry in force on a date ("yyyy-mm-dd"): the latest on or before
    // it. Whether its float control is on, and its float (0 when off or none).
    bool FundoManeio_Controlo(const QString &strCaixa, const QString &strPDataRef);
    Currency FundoManeio_Valor(const QString &strCaixa, const QString &strPDataRef);
    // The cash-float window's two ways to create a till's first entry (its
    // issue installs them); without them nothing is created.
    struct JanelaFundoManeio {
        std::function<void(const QString &strCaixa)> CriarRegistoPrimeiraVez;
        std::function<void(const QString &strCaixa)> CriarRegistoPrimeiraVez_SemInterface;
    };
    void setJanelaFundoManeio(JanelaFundoManeio janela) { m_janelaFundoManeio = std::move(janela); }

    // --- table transfer and null cleaning (ravo_table_transfer.cpp) ---
    // Copies the rows of a table (strSQL, program text, follows its select)
    // into the table of the same name of another database, every column
    // but the identity; the caller's bar counts the rows. Errors go to the
    // caller; the rows saved before stay. Always False.
    bool Transfere_Tabelas(const QString &strTabela, const QString &strSQL, const ado::Connection &connOrigem,
                           const ado::Connection &connDestino, forms::ProgressBar &prgBarrita);
    // Nulls of one row (lngNumRegisto) or of the rows the condition picks
    // (" and ...", program text; every row without one) made "" or 0; the
    // identity columns, CONFPASSA and date columns stay. Failures are passed
    // over. Returns Empty.
    Variant LimpaCamposNulos(const ado::Connection &Coneccao, const QString &strTabela, qint32 lngNumRegisto,
                             const QString &strSQL_AND, bool blnMostra_prgMenu);
    bool Ver_Se_Existe_Tabela_bln(const QString &strNomeTabela, ado::Connection &conn);

    // --- periodicities (ravo_periodicities.cpp) ---
    // "DIA:Diário;SEMANA:Semanal;..." for an option control.
    static QString Periodicidade_Lista();
    // Periods of the key (in any case) between two dates ("dd-mm-yyyy"); 0
    // for a blank date or an unknown key. RtError 13 for a text that is no date.
    static qint32 Periodicidade_Dias(const QString &strTipoPeriodicidade, const QString &strDataInicial,
                                     const QString &strDataFinal);
    // Days from the date to one period later; without a date the key's fixed
    // count. An unknown key gives 0.
    static qint32 Periodicidade_Salta_Dias_por_Tipo_Peiodicidade(const QString &strTipoPeriodicidade,
                                                                const QString &strData);

    // --- pending advance payments (ravo_advance_payments.cpp) ---
    // Whether an advance of the customer (a document of an "FC" advance type,
    // not annulled) has no link naming it; a failing read counts as one.
    bool VerAdiantamentosPendentes(const ado::Connection &conn, const QString &strCliente);

    // --- button pictures (ravo_button_pictures.cpp) ---
    // Gives the form's graphical "cmd" and "chk" buttons the toolbar picture
    // of their name, or of their caption as fallback, under the hourglass;
    // the support form is unloaded after. Returns Empty.
    Variant IconBotao(forms::Form &FormName, bool VerificaPorNomeCTRL, bool VerificaPorCaptionCTRL);
    // Where the pictures come from (the support form; start-up installs it).
    struct FigurasBotoes {
        std::function<QPixmap(const QString &strNomeFigura)> picture;
        std::function<void()> unload;
    };
    void setFigurasBotoes(FigurasBotoes figuras) { m_figurasBotoes = std::move(figuras); }
    // Gives each button the named toolbar picture ("picOk"...), as its form
    // designed it; the support form is unloaded after. A picture that is not
    // there leaves its button as it was.
    void FigurasDesenhadas(const QList<QPair<QAbstractButton *, QString>> &botoes);

    // --- grid helpers (ravo_grid_helpers.cpp); grid errors go to the caller ---
    // A cell's, or with intColuna 0 or less the whole row's, colour or font.
    void Flex_Back_Cor(forms::FlexGrid &mFlex, qint32 Mcor, qint16 intLinha, qint16 intColuna);
    void Flex_Fore_Cor(forms::FlexGrid &mFlex, qint32 Mcor, qint16 intLinha, qint16 intColuna);
    void Flex_Fonte(forms::FlexGrid &mFlex, const QString &strFonte, qint16 intTamanho, bool blnBolt,
                    qint16 intLinha, qint16 intColuna);
    // The grid rebuilt as one caption row from "caption,width,E|C|D/..."; an
    // entry without a caption makes no column.
    void Flex_Colunas_Tamanhos(forms::FlexGrid &mFlex, const QString &strCompletos);
    // Appends an empty row; the number of rows after.
    qint16 Flex_AddLinha(forms::FlexGrid &mFlex);
    // Writes a cell (row 0 first appends a row) and colours it.
    void Flex_PutValue(forms::FlexGrid &mFlex, qint16 intLinha, qint16 intColuna, const QString &strConteudo,
                       qint32 Backcor, qint32 Forecor);
    // "#RRGGBB" as the decimal colour number (the "#" leaves the caller's
    // text too); any other text comes back unchanged.
    static QString ColorStrToHex(QString &strCorHex);

    // --- period texts of listing titles (ravo_period_texts.cpp) ---
    // What a listing appends to its caption: " entre " a " e " b, " até " b,
    // " a partir de " a (hours: " a partir das " a) or "". A text that is
    // blank after trimming counts as not given; given texts go in as they are.
    static QString Gerar_Texto_Print_Datas(const QString &strGDataInicial, const QString &strGDataFinal);
    static QString Gerar_Texto_Print_Horas(const QString &strHoraInicial, const QString &strHoraFinal);

    // ===== VAT-rate changes, returns, rights, access, table scripts and
    // ===== form helpers (one file per theme below)

    // --- VAT-rate changes on open documents (ravo_vat_change.cpp) ---
    // Brings the document's lines (or the open lines of the user and entity)
    // to the VAT codes in force on strPDataRef ("yyyy-mm-dd") after the
    // latest executed change of a code or of a product's codes: with the
    // checks, a pending change refuses and the user is asked first; then
    // both passes run in one transaction on connSave, every value of a line
    // recomputed and rounded by its entity. True lets the caller go on as
    // the rates stand (nothing to change, or "&Não"); False after a refusal,
    // a cancel, a change or an error (reported, nothing changed). Each line
    // changed leaves its CliFor and Terceiro in the caller's variables.
    // strSQLAdicional is program text (" and ..."); every value is bound.
    bool UpdateTabIvaDocsAbertos(ado::Connection &connREAD, ado::Connection &connSave, const QString &strPDataRef,
                                 const QString &strTipo, const QString &strNumero, const QString &strAno,
                                 const QString &strUtilizador, QString &strCliFor, QString &strTerceiro,
                                 const QString &strSQLAdicional, bool blnVerificaAltera, bool blnsoVerifica,
                                 const QString &strTabIva1, const QString &strTabIva2, const QString &strTabIva3,
                                 const QString &strTabIva4, const QString &strFormName);

    // --- warehouses, products, units and open documents of users ---
    // Whether the current user may use (or, as a transfer's destination,
    // transfer to) the warehouse; errors are reported and refuse
    // (ravo_warehouse_rights.cpp).
    bool UtilizadorControloArmazens(const QString &strArmazem, bool blnMostraMensagem,
                                    bool blnControloArmazemDestinoTRA = false);
    // Whether the current user holds the right (a column of
    // UtilizadorProduto, checked against the table's) on the product; no
    // row is no restriction. A right that cannot be read is refused, the
    // failure kept in Erros (ravo_product_rights.cpp).
    bool Acesso_Utilizador_Produto(const QString &strProduto, const QString &strCampo);
    // Whether the quantity may be moved in the unit (the product's purchase
    // or sale unit when none is given, by strCompraVenda or the stock
    // effect; the side comes back in capitals); units with ApenasUnidade 1
    // take whole quantities only. Errors reach the caller (ravo_whole_units.cpp).
    bool ControlaUnidades(ado::Connection &conn, const QString &strUnidade, Currency curQuantidade,
                          const QString &strProduto, QString &strCompraVenda, const QString &strAfectaStk = {},
                          bool blnMostraMSG = true);
    bool ControlaUnidades(ado::Connection &conn, const QString &strUnidade, Currency curQuantidade,
                          const QString &strProduto = {});
    // Warns when another user has a document of the type still open for the
    // customer ("C") or supplier ("F"); failures are passed over. Returns
    // Empty (ravo_open_documents.cpp).
    Variant VerDocFacAbertos(const QString &strCliFor, const QString &strTerceiro, const QString &strTipo,
                             const QString &strUtilizador);

    // --- returns (ravo_returns.cpp) ---
    // The return key: the sales document's year, number and type joined,
    // when the return type is of a returning class and the sales type of a
    // selling class (or not a type of this company); "" otherwise.
    QString GeraChaveDevolucao(ado::Connection &conn, const QString &strTipoDEV, const QString &strTipoFac,
                               const QString &strNumeroFAC, const QString &strAnoFac);
    // Whether the quantity may be returned under the key: the product sold in
    // that document, and no more returned than sold. Documents of years
    // before the calculation year pass unread. Errors reach the caller.
    bool VerControloDevolucao(ado::Connection &ConnSQL, bool blnMostraMSG, const QString &strCliente,
                              const QString &strProduto, Currency curQty_A_Devolver,
                              const QString &strChaveDevolucao);

    // --- access, closing confirmation, agricultural module (ravo_access.cpp) ---
    // Whether the current user may use the form (strNomeObjecto empty) or
    // its control: the acessos row of the key executable name + form +
    // caption + control, matched exactly, holding 1. Users 00 and 01 always
    // may. Errors reach the caller.
    bool Acesso(const QString &strNomeForm, const QString &strCaptionForm, const QString &strNomeObjecto,
                bool blnMostraMensagem = true);
    // Whether the user asks to confirm before closing a document of the
    // module (its flag in UtilConfGeral.ConfirmacaoEncerramento is "1").
    bool ConfirmacaoEncerramento_bln(const QString &strModulo, const QString &strUtilizador);
    // Sets gModuloMervita (core/session/modulo_mervita.h): a movement type asks
    // for the agricultural data, or the table of means has rows. Empty.
    Variant ModuloMervita();

    // --- table scripts and single-user mode (ravo_table_scripts.cpp) ---
    // The CREATE TABLE of a table from sp_columns, its key an identity
    // numeric(18, 0) under a named primary key; "" when the server describes
    // no column. A name that cannot be a table's raises; errors reach the caller.
    QString GetScripTABELA_str(ado::Connection &connexas, const QString &strTabela);
    // The CREATE INDEX lines of the table's indexes but those on its key
    // alone, each name appended to strListaIndexados after a ";".
    QString GetScripINDEXADOS_str(ado::Connection &connexas, const QString &strTabela, QString &strListaIndexados);
    // The database into single-user mode and back, by the server's version
    // (11 on: ALTER DATABASE; before: sp_dboption). False for a database
    // that does not exist or any failure; the wait for other sessions is
    // bounded by the command time-out.
    bool SQL_SingleUser(ado::Connection &connect, const QString &strBaseDados);
    bool SQL_MultiUser(ado::Connection &connect, const QString &strBaseDados);

    // --- list-view helpers (ravo_list_helpers.cpp) ---
    // Merges the rows equal (letter case significant) in every column but
    // intColunaAcumuladora (1 or more), adding that column up; the sort key
    // is put back. A column without sub-items raises. Empty.
    Variant lvw_AcumularColuna(forms::ListView &lvwListita, int intColunaAcumuladora);
    // The ticked rows' keys (item text, or sub-item intColunaChave) as
    // " And (campo='k1' or campo='k2') ", or joined by the separator strCampo
    // ("/" when blank) for a listing's heading; "" when none is ticked.
    QString lvw_Gerar_SQL_str(forms::ListView &lvwListta, const QString &strCampo, const QString &strAspaAdicional = {},
                              bool blnParaCabListagem = false, int intColunaChave = 0);
    // Moves the selection a page of 8 rows up ("-") or down ("+"), whatever
    // intRegistosSalta says. Empty.
    Variant lvw_SaltaPagina(forms::ListView &lvwListex, int intRegistosSalta, const QString &strSinal);

    // --- spreadsheet import (ravo_spreadsheet_import.cpp) ---
    // Reads rows intPrimeiraLinha to lngUltimaLinha (0: the last used row,
    // passed back) of the file's first sheet, columns 1 to intUltimaColuna,
    // into the list: a hidden "Linha" column numbering "00001" on the rows
    // that hold something, then "Coluna 1"... The folder comes back ending
    // in "/". Failures are reported under "Abrir Ficheiro de Excel". Empty.
    Variant ImportExcel(QString &strCaminhoFicheiro, const QString &strNomeFicheiro, forms::ListView &lvwOutput,
                        int intPrimeiraLinha, long &lngUltimaLinha, int intUltimaColuna);

    // --- week days, files, colours, dates and codes (ravo_small_helpers.cpp) ---
    // The week day of a display date ("SEG"..."DOM", or "Segunda-feira"...).
    // A text that is not a date raises.
    QString Dias_Semana_str(const QString &strGData, bool blnDiaCompleto = false);
    // Deletes the file (hidden ones too); False for a blank path, no such
    // file, a read-only file or any failure.
    bool EliminarFicheiro(const QString &strCaminho);
    // White minus the colour: each component 255 minus itself.
    static qint32 Inverte_Cores(qint32 lngCorOrigem);
    static QString Inverte_Texto(const QString &strTexto);
    // A slot of a colour table: its key ("" free) and colour.
    struct CorChave {
        QString chave;
        qint32 cor = 0;
    };
    // The key's colour in the table, a random one given to it in the first
    // free slot when it has none; 0 when the table is full.
    qint32 GetCores(QList<CorChave> &varCores, const QString &strChave);
    // "MData=Substring(Data,9,2) + '-' + ..." shows a stored date in display
    // form; a blank strCampoRet becomes "M" + strCampo. Both must be column
    // names (raises otherwise).
    QString Select_Retorna_GData(const QString &strCampo, QString &strCampoRet);
    // The date with its day stepped by intDiasParaCorreccao until it is one
    // ("31-02-2018", -1 gives "28-02-2018"); unchanged after 31 steps.
    QString ValidarGData(const QString &strGData, int intDiasParaCorreccao);
    // The letter of the code in "0,N;1,S;"-like lists; 0 when blnRetornaValor.
    Variant Conversor_Div(double varValor, const QString &strEquivalenciaRetorno = QStringLiteral("0,N;1,S;"),
                          bool blnRetornaValor = false);
    // The GTIN of a GS1 two-dimensional barcode's text ("01" or a date first).
    static QString DataMatrix_Produto(const QString &strCodigo_READ);

    // --- pictures, charts and button names (ravo_pictures_charts.cpp) ---
    // Fits the label's picture (its natural size, stretched) inside the
    // frame, proportions kept; centred when the offsets are above 0.
    // Failures are shown and leave the label as it was. Empty.
    Variant Imagem_Ajustrar(QLabel &ImgImagemm, long lngAltura_Max, long lngLargura_Max, long lngCentrar_Left = 0,
                            long lngCentrar_Top = 0);
    // The picture's width and height in millimetres (96 dpi when it has no
    // resolution); 0 for no picture.
    static long Imagem_Largura(const QImage &ImgImagemm);
    static long Imagem_Altura(const QImage &ImgImagemm);
    // The chart's next type it accepts (0 to 15, in turn); the 2D cycle bar,
    // line, combination, pie. Empty.
    Variant Grafico_MudaTipo(forms::ChartControl &chkGraficco);
    Variant GraficoSeries_MudaTipo(forms::ChartControl &chkGraficco);
    // With the right mouse button (2), asks for the button's new caption and
    // keeps it in the settings store (program, form, button). Empty.
    Variant AlterarCaptions(QAbstractButton &cmdBotao, int intBotaoRato);

private:
    JanelaFundoManeio m_janelaFundoManeio;
    void poeFigura(QAbstractButton &button, const QString &figura) const;
    FigurasBotoes m_figurasBotoes;
    // general services
    MenuInverte m_menuInverte;
    MoradasTerceiro m_moradasTerceiro;
};

// The global instance, created on first use and kept until the program ends.
Ravo &gRavo();

} // namespace wd
