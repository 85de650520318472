/*
 * Records EDI documents in the history table and answers questions about the EDI settings.
 * LancaHistorico_EDI asks before repeating a document, checks the XML file if there is one, and
 * then adds the row. The switch methods go through leInterruptor and the two file deletions
 * through eliminaFicheiro, each naming its own EDI_Config column. Error handling differs by design
 * of each helper: history and switches report an error and give false, deletion stays silent, and
 * TipoFicheiro_str lets exceptions reach its caller.
 */
#include "edi/edi_facturacao_electronica.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/session/session_state.h"
#include "edi/common/edi_consultas.h"
#include "edi/common/ficheiros_edi.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/run_time.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo.h"
#include "ui/dialogs/msg_box.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace wd::edi {

namespace {

// The XML file to load: it must be there and readable (loading a missing
// one would make it, empty, and an empty document would be sent).
void confirmaFicheiroXml(const QString &caminho)
{
    const QFileInfo info(caminhoLocal(caminho));
    // isFile is also false for a directory, so a path to a folder is reported as a file that does
    // not exist. The messages show the path as the caller gave it, not the converted one.
    if (!info.isFile())
        throw RtError(rterr::FileNotFound, QStringLiteral("O ficheiro %1 não existe.").arg(caminho));
    if (!info.isReadable())
        throw RtError(rterr::PathFileAccessError, QStringLiteral("Não foi possível ler o ficheiro %1.").arg(caminho));
}

} // namespace

Variant EDI_FacturacaoElectronica::NaoUsarEsteControlo_Controlo_Mensagens_EDI() { return {}; }

// Gives true once the new row has been stored. False means either that the user declined to store
// a repeated document or that an error occurred and was reported; the caller cannot tell the two
// apart.
bool EDI_FacturacaoElectronica::LancaHistorico_EDI(const QString &strMovimento, const QString &strTipo,
                                                   const QString &strNumero, const QString &strNumeroFor,
                                                   const QString &strAno, const QString &strNumEnc,
                                                   const QString &strConteudoFicheiro, const QString &strTerceiro,
                                                   const QString &strTipoFicheiroExportar,
                                                   const QString &strXML_PATH)
{
    // Restores the pointer on every way out, including the early return and an exception, so no
    // path has to remember it.
    auto ponteiro = qScopeGuard([] { forms::setMousePointer(forms::MousePointer::Default); });
    try {
        // Movement, type, number, year and order number together identify a document; the third
        // party and strNumeroFor take no part. Agreeing to store it again adds a further row and
        // leaves the earlier one as it is.
        const bool repetido = existeLinha(
            gConnEmpresa(),
            QStringLiteral("Select NumRegisto from EDI_HistoricoDocumentos With (NoLock) where Movimento=? and "
                           "Tipo=? and Numero=? and Ano=? and NumEnc=?"),
            {strMovimento, strTipo, strNumero, strAno, strNumEnc});
        // The question comes up only for a repeated document, and an answer other than 1 abandons
        // the operation before anything is written.
        if (repetido
            && frmMsgBox::Mensagem_int(
                   QStringLiteral("Documento EDI Já Existente no Histórico! Deseja Gravar Novamente?"), 2,
                   QStringLiteral("&Sim"), QStringLiteral("&Não"), false, {})
                   != 1)
            return false;
        // A path made of blanks counts as no XML. The file is checked before AddNew, so a missing
        // or unreadable one ends the operation with no row begun.
        const bool comXml = !strXML_PATH.trimmed().isEmpty();
        if (comXml)
            confirmaFicheiroXml(strXML_PATH);
        forms::setMousePointer(forms::MousePointer::Hourglass);
        const Date dataSys = gRavo().Get_DataSysServer(gConnEmpresa());
        ado::Recordset rs;
        // The condition is never true, so no existing rows are fetched; the recordset just
        // supplies the table's columns for AddNew.
        rs.Open(QStringLiteral("Select * from EDI_HistoricoDocumentos where 1=0"), gConnEmpresa(), ado::adOpenDynamic,
                ado::adLockOptimistic);
        rs.AddNew();
        // Column and value pairs for the new row. The send and receipt dates and the situation
        // start as empty texts, and the integration count starts at 1.
        const std::pair<const char *, Variant> valores[] = {
            {"Terceiro", strTerceiro},    {"Tipo", strTipo},
            {"Numero", strNumero},        {"NumeroFOR", strNumeroFor},
            {"Ano", strAno},              {"NumEnc", strNumEnc},
            {"DataEnvio", QString()},     {"DataRecepcao", QString()},
            {"Situacao", QString()},      {"Movimento", strMovimento},
            {"Ficheiro", strConteudoFicheiro}, {"NumIntegracoes", 1},
            {"DataSys", dataSys},         {"Utilizador", gUtilizador()},
            {"TipoFicheiroExportar", strTipoFicheiroExportar}, {"FicheiroXML", QByteArray()},
        };
        for (const auto &[campo, valor] : valores)
            rs(QLatin1String(campo)).setValue(valor);
        // This must follow the loop, which sets FicheiroXML to empty bytes and would otherwise
        // wipe the loaded file. It also comes before Update, so the XML is stored together with
        // the rest of the row.
        if (comXml) {
            ado::Field xml = rs(QStringLiteral("FicheiroXML"));
            gEDiv().FileToBlob(caminhoLocal(strXML_PATH), xml, 1048576);
        }
        rs.Update();
        rs.Close();
        return true;
    } catch (const std::exception &e) {
        // The guard runs only when the function returns, which is after Erros, so the hourglass is
        // removed here before the error is reported.
        forms::setMousePointer(forms::MousePointer::Default);
        Erros(e, QStringLiteral("Lançamento do Ficheiro no Histórico (Facturação Electrónica)"),
              QStringLiteral("Lanç. no Hist. EDI"));
        return false;
    }
}

namespace {

// A switch of the first settings row; false without one. Reported errors
// give false.
bool leInterruptor(const QString &sql, const char *coluna, const QString &titulo, const QString &accao)
{
    try {
        ado::Recordset rs;
        rs.Open(sql, gConnEmpresa());
        // Eof is tested first because without a row there is no value to read. The column named
        // must be among those the select returns.
        const bool sim = !rs.Eof() && ligado(rs(QLatin1String(coluna)).Value());
        rs.Close();
        return sim;
    } catch (const std::exception &e) {
        Erros(e, titulo, accao);
        return false;
    }
}

// The deletion of a received file: at once with the switch set (true), else
// after asking (false either way). Nothing is ever reported.
bool eliminaFicheiro(const QString &caminho, const char *coluna)
{
    // A blank path ends here, with no settings read and no question asked.
    if (caminho.trimmed().isEmpty())
        return false;
    bool semPerguntar = false;
    try {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select * from EDI_Config"), gConnEmpresa());
        semPerguntar = !rs.Eof() && ligado(rs(QLatin1String(coluna)).Value());
        rs.Close();
    } catch (...) {
        // If the settings cannot be read, the user is asked rather than the file being deleted
        // unprompted.
        semPerguntar = false;
    }
    if (semPerguntar) {
        QFile::remove(caminhoLocal(caminho));
        // True says that the switch called for deletion without asking. The result of remove is
        // not looked at, so it does not tell whether the file is gone.
        return true;
    }
    // Starts as a "no", so a message box that fails leaves the file in place.
    int resposta = 2;
    try {
        resposta = frmMsgBox::Mensagem_int(QStringLiteral("Deseja Eliminar o Ficheiro?"), 1, QStringLiteral("&Sim"),
                                           QStringLiteral("&Não"), false, {});
    } catch (...) {
    }
    if (resposta == 1)
        QFile::remove(caminhoLocal(caminho));
    return false;
}

} // namespace

bool EDI_FacturacaoElectronica::MostraConfirmacaoFicheiro_bln()
{
    return leInterruptor(QStringLiteral("Select MostraConfirmacaoFicheiro from EDI_Config With (NoLock) "),
                         "MostraConfirmacaoFicheiro", QStringLiteral("Mostrar Confirmacao Ficheiro EDI"), {});
}

bool EDI_FacturacaoElectronica::MostraFicheiro_bln()
{
    return leInterruptor(QStringLiteral("Select MostraFicheiro from EDI_Config With (NoLock) "), "MostraFicheiro",
                         QStringLiteral("Mostrar Ficheiro EDI"), {});
}

bool EDI_FacturacaoElectronica::PrecoPravenor_bln()
{
    return leInterruptor(QStringLiteral("Select * from EDI_Config"), "PrecosWPravenor",
                         QStringLiteral("Preçário de Produtos EDI"), QStringLiteral("Preço WPravenor"));
}

// The result tells whether the switch was set, not whether the file was deleted: a user who agrees
// to the deletion still gives false.
bool EDI_FacturacaoElectronica::EliminaFicheiro_EncCli_bln(const QString &strCaminhoComplett_Ficheiro)
{
    return eliminaFicheiro(strCaminhoComplett_Ficheiro, "DeleteFileEncCli");
}

bool EDI_FacturacaoElectronica::EliminaFicheiro_FacFor_bln(const QString &strCaminhoComplett_Ficheiro)
{
    return eliminaFicheiro(strCaminhoComplett_Ficheiro, "DeleteFileFacFor");
}

// Reads the export file type from the customer table for "C" or the supplier table for "F". The
// comparison is exact, so "c" or an empty kind throws before any query is made.
QString EDI_FacturacaoElectronica::TipoFicheiro_str(const QString &strCliFor, const QString &strEntidade)
{
    QString sql;
    if (strCliFor == QLatin1String("C"))
        sql = QStringLiteral("Select TipoFicheiroExportar from EDI_Clientes With (NoLock) where Cliente=?");
    else if (strCliFor == QLatin1String("F"))
        sql = QStringLiteral("Select TipoFicheiroExportar from EDI_Fornece With (NoLock) where Fornece=?");
    else
        throw RtError(rterr::InvalidProcedureCall,
                      QStringLiteral("Tipo de entidade EDI inválido [%1]: deve ser \"C\" ou \"F\".").arg(strCliFor));
    const Variant valor = primeiroValor(gConnEmpresa(), sql, {strEntidade});
    // An empty Variant becomes an empty string, so callers must be ready for a partner with no
    // file type.
    return valor.isEmpty() ? QString() : valor.toString();
}

} // namespace wd::edi
