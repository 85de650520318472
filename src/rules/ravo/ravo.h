#pragma once

#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/date.h"
#include "platform/runtime/variant.h"

#include <QString>

#include <QStringList>

#include <functional>

class QAbstractButton;
class QComboBox;
class QLineEdit;

namespace wd::forms {
class ListView;
class ProgressBar;
}
namespace wd::ui {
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

    // --- per-user saved values, paths and stock control (ravo_general.cpp) ---
    // The value saved in UtilConfig_Div for a user (empty: the company's),
    // form and key, as its TipoConteudo says; strDefault when there is none
    // or it is blank and a default is given. Empty while gConnEmpresa is
    // closed.
    Variant UtilConfig_Div_Retorna_var(const QString &strUtilizador, const QString &strNomeForme,
                                       const QString &strChave, const QString &strDefault = {});
    // The path up to and including its last separator; "" without one.
    static QString Directorio_Completo(const QString &strCaminho_Completo, const QString &strSeparador_);
    // Whether the product's stock is controlled in the warehouse (lots,
    // the warehouse's switch, the product's own, the company's for its
    // miscellaneous, service and freight products). A closed connection
    // means gConnEmpresa; a failed read gives False.
    bool CtrlExistenciaProduto(const ado::Connection &conn, const QString &strProduto, const QString &strArmazem);

    // --- connections (ravo_connections.cpp) ---
    // Opens a database of a server. A blank server gives False at once, the
    // connection untouched. A non-blank enciphered password is deciphered
    // under the connection key into strPasswordDesencriptada; a blank type is
    // written back as "SQL". Failures are shown through the error reporter
    // unless blnInibirMensagemERRO; the password is never part of a message.
    bool Abre_Connexao(ado::Connection &Connecxao, const QString &strServer, const QString &strEmpresa,
                       const QString &strLogin, QString &strPasswordDesencriptada,
                       const QString &strPasswordEncriptada, QString &strTipoAutentica, int intCommandTimeOut,
                       int intConnectionTimeOut, bool blnInibirMensagemERRO);
    // One more connection to the session's company database.
    bool Abre_Connexao_Local(ado::Connection &Connecxao, int intCommandTimeOut, int intConnectionTimeOut,
                             bool blnInibirMensagemERRO, bool blnComPooling);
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
    // the restart text, which is shown even with messages off.
    bool ValidaTipoClassifica(const ado::Connection &connREAD, const QString &strTipo, const QString &strPData,
                              bool blnMostraMensagens);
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
    // The caption of a known column name (shared captions); identity by default.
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
    // The name after the last "" or "/"; a bare name whole, a blank path as it is.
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
};

// The global instance, created on first use and kept until the program ends.
Ravo &gRavo();

} // namespace wd
