#include "session/documents/documents_database.h"

#include "core/connections/connection_texts.h"
#include "core/schema/schema_helpers.h"
#include "core/session/session_state.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/db/sql_quote.h"
#include "rules/ravo/ravo.h"
#include "session/admin/sql_admin.h"
#include "startup/main/program_services.h"

namespace wd::session {

namespace documents_database {
namespace {

struct Coluna {
    const char *nome;
    const char *tipo;
    const char *depois; // statement run right after the column is added
};

const Coluna kHistDocBin[] = {
    {"NumeroMov", "numeric(18,0)", nullptr},
    {"Chave", "varchar(150)", nullptr},
    {"Data", "varchar(10)", nullptr},
    {"Assunto", "varchar(70)", nullptr},
    {"Observacoes", "text", nullptr},
    {"Doc_Tipo", "varchar(3)", "Update HistDocBin set Doc_Tipo='' where Doc_Tipo is NULL"},
    {"Doc_Numero", "varchar(8)", "Update HistDocBin set Doc_Numero='' where Doc_Numero is NULL"},
    {"Doc_Data", "varchar(10)", "Update HistDocBin set Doc_Data='' where Doc_Data is NULL"},
    {"NumProcessoResiduos", "varchar(10)",
     "Update HistDocBin set NumProcessoResiduos='' where NumProcessoResiduos is NULL"},
    {"Utilizador", "varchar(20)", nullptr},
    {"DataSys", "datetime", nullptr},
};

const Coluna kHistDocBinDocs[] = {
    {"NumeroMov", "numeric(18,0)", nullptr},
    {"Chave", "varchar(150)", "Update HistDocBinDocs set Chave='' where Chave is NULL"},
    {"Doc", "image", nullptr},
    {"FilePath", "text", nullptr},
    {"FileDate", "varchar(10)", nullptr},
    {"FileTime", "varchar(5)", nullptr},
    {"DataEntrada", "varchar(10)", nullptr},
    {"Db", "smallint", nullptr},
    {"NivelDoc", "smallint", "Update HistDocBinDocs set NivelDoc=0 where NivelDoc is null"},
    {"Utilizador", "varchar(20)", nullptr},
    {"DataSys", "datetime", nullptr},
};

// What HistDocBinDocs takes over from its record, first by number, then by key.
const char *const kPreenchimentos[] = {
    "Update HistDocBinDocs set Db=1 where Db is NULL",
    "Update HistDocBinDocs set NumeroMov=0 where NumeroMov is NULL",
    "Update HistDocBinDocs set Chave='' where Chave is NULL",
    "Update HistDocBinDocs set Utilizador=(select top 1 h.Utilizador from HistDocBin h where "
    "h.NumeroMov=HistDocBinDocs.NumeroMov order by h.NumRegisto) where (Utilizador is NULL or Utilizador='') "
    "and NumeroMov>0",
    "Update HistDocBinDocs set DataSys=(select top 1 h.DataSys from HistDocBin h where "
    "h.NumeroMov=HistDocBinDocs.NumeroMov order by h.NumRegisto) where (DataSys is NULL or "
    "DataSys=convert(datetime,'')) and NumeroMov>0",
    "Update HistDocBinDocs set Utilizador=(select top 1 h.Utilizador from HistDocBin h where "
    "h.Chave=HistDocBinDocs.Chave order by h.NumRegisto) where (Utilizador is NULL or Utilizador='') "
    "and Chave<>''",
    "Update HistDocBinDocs set DataSys=(select top 1 h.DataSys from HistDocBin h where "
    "h.Chave=HistDocBinDocs.Chave order by h.NumRegisto) where (DataSys is NULL or "
    "DataSys=convert(datetime,'')) and Chave<>''",
};

void actualizaTabela(ado::Connection &conn, const QString &tabela, const Coluna *colunas, size_t quantas)
{
    CriaTabela(conn, tabela);
    for (size_t i = 0; i < quantas; ++i) {
        AdicionaCampo(conn, tabela, QString::fromLatin1(colunas[i].nome), QString::fromLatin1(colunas[i].tipo));
        if (colunas[i].depois)
            ExecutaInstrucao(conn, QString::fromLatin1(colunas[i].depois));
    }
}

void criaBaseDados(ado::Connection &master, const QString &nome)
{
    QString pastaLog, pastaDados;
    try {
        ado::Recordset rs = gConnEmpresa().Execute(QStringLiteral("Select FileName from SysFiles order By GroupID"));
        if (!rs.Eof()) {
            pastaLog = PastaComSeparador(rs(QStringLiteral("FileName")).Value().toStringOrEmpty().trimmed());
            rs.MoveNext();
            if (!rs.Eof())
                pastaDados = PastaComSeparador(rs(QStringLiteral("FileName")).Value().toStringOrEmpty().trimmed());
        }
        rs.Close();
    } catch (...) {
    }
    auto texto = [](const QString &t) { return QStringLiteral("N") + db::sqlQuote(t); };
    // Passed over on failure: the database may exist, the connection be lost.
    ExecutaInstrucao(master, QStringLiteral("CREATE DATABASE ") + db::sqlIdentifier(nome)
                                 + QStringLiteral(" ON PRIMARY (NAME = ") + texto(nome) + QStringLiteral(", FILENAME = ")
                                 + texto(pastaDados + nome + QStringLiteral(".mdf"))
                                 + QStringLiteral(") LOG ON (NAME = ") + texto(nome + QStringLiteral("_log"))
                                 + QStringLiteral(", FILENAME = ") + texto(pastaLog + nome + QStringLiteral("_log.ldf"))
                                 + QStringLiteral(")"));
}

} // namespace
} // namespace documents_database

void CriaBaseDadosDocumentos()
{
    using namespace documents_database;
    const QString codigo = gCodigoEmpresa().trimmed();
    if (codigo.isEmpty())
        return;
    const QString nome = documentsDatabaseName(codigo);
    ado::Connection master;
    QString password = gPasswordSQL();
    QString tipo = gTipoAutenticacao();
    if (!gRavo().Abre_Connexao(master, gServidor(), QStringLiteral("Master"), gLoginSQL(), password, QString(), tipo,
                               120, 60, false))
        return;
    const Variant id = gRavo().Select_Retorna_Campo_var(
        QStringLiteral("select db_id(") + db::sqlQuote(nome) + QStringLiteral(") as ID"), QStringLiteral("ID"), master,
        true);
    double numero = 0;
    try {
        numero = id.toDouble();
    } catch (...) {
    }
    if (numero == 0)
        criaBaseDados(master, nome);

    ado::Connection docs;
    password = gPasswordSQL();
    tipo = gTipoAutenticacao();
    if (!gRavo().Abre_Connexao(docs, gServidor(), nome, gLoginSQL(), password, QString(), tipo, 120, 60, false)) {
        gRavo().Fecha_Conneccao(master);
        return;
    }
    actualizaTabela(docs, QStringLiteral("HistDocBin"), kHistDocBin, std::size(kHistDocBin));
    CriaIndice(docs, QStringLiteral("IDX_HistDocBin_TipoNumData"), QStringLiteral("HistDocBin"),
               QStringLiteral("Doc_Tipo, Doc_Numero, Doc_Data"), false);
    actualizaTabela(docs, QStringLiteral("HistDocBinDocs"), kHistDocBinDocs, std::size(kHistDocBinDocs));
    CriaIndice(docs, QStringLiteral("IDX_HistDocBinDocs_NumeroMov"), QStringLiteral("HistDocBinDocs"),
               QStringLiteral("NumeroMov"), false);

    // The embedded server runs the two procedures natively (registered here
    // on an engine reached directly, at start through instalaProcedimentos
    // otherwise, where the texts below simply fail); a real server gets them
    // re-created from their texts.
    if (auto embedded = std::dynamic_pointer_cast<db::EmbeddedEngine>(ado::Engines::find(gServidor()))) {
        registaProcedimentosDocumentos(*embedded);
    } else {
        ExecutaInstrucao(docs, QStringLiteral("Drop Procedure InsertUpdateHistDocBin"));
        ExecutaInstrucao(docs, textoInsertUpdateHistDocBin());
        ExecutaInstrucao(docs, QStringLiteral("Drop Procedure InsertUpdateHistDocBinDocs"));
        ExecutaInstrucao(docs, textoInsertUpdateHistDocBinDocs());
    }
    for (const char *sql : kPreenchimentos)
        ExecutaInstrucao(docs, QString::fromLatin1(sql));
    gRavo().Fecha_Conneccao(docs);
    gRavo().Fecha_Conneccao(master);
}

void instalaBaseDadosDocumentos()
{
    gRavo().setDocumentsDatabaseCreator(&CriaBaseDadosDocumentos);
    startup::acrescentaProcedimentos(QStringLiteral("documentos"), &registaProcedimentosDocumentos);
}

} // namespace wd::session
