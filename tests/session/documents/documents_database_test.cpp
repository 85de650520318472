#include "session/documents/documents_database.h"

#include "platform/db/ado/command.h"
#include "rules/ravo/ravo.h"
#include "startup/main/program_engines.h"
#include "startup/main/program_services.h"
#include "session/import/company_server_fixture.h"

namespace {

class DocumentsDatabase : public wd::test::CompanyServerTest {
protected:
    static QString docs() { return QStringLiteral("Pravenor0002_Docs"); }

    void SetUp() override
    {
        CompanyServerTest::SetUp();
        wd::gServidor() = servidor();
        wd::gLoginSQL() = login();
        wd::gPasswordSQL() = password();
        wd::gTipoAutenticacao() = QStringLiteral("SQL");
        wd::gCodigoEmpresa() = QStringLiteral("0002");
        wd::gConnEmpresa() = liga(QStringLiteral("Pravenor0002"));
    }

    struct Param {
        const char *name;
        wd::ado::DataTypeEnum type;
        long size;
        wd::Variant value;
        bool output = false;
    };
    // Calls a procedure of the documents database; the return value and the
    // output parameters come back by name ("RETURN_VALUE").
    // The server the calls go to (a test may reach the same folder by another name).
    inline static QString s_servidorChamadas;
    static QMap<QString, wd::Variant> chama(const QString &procedure, const std::vector<Param> &params)
    {
        wd::ado::Connection conn;
        conn.Open(QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=%2;User ID=%3;Password=")
                      .arg(s_servidorChamadas.isEmpty() ? servidor() : s_servidorChamadas, docs(), login())
                  + password());
        wd::ado::Command cmd;
        cmd.setActiveConnection(conn);
        cmd.setCommandText(procedure);
        cmd.setCommandType(wd::ado::adCmdStoredProc);
        cmd.Parameters().Append(
            cmd.CreateParameter(QStringLiteral("RETURN_VALUE"), wd::ado::adInteger, wd::ado::adParamReturnValue));
        for (const Param &p : params) {
            wd::ado::Parameter par = cmd.CreateParameter(QString::fromLatin1(p.name), p.type,
                                                         p.output ? wd::ado::adParamInputOutput
                                                                  : wd::ado::adParamInput,
                                                         p.size, p.value);
            if (p.type == wd::ado::adNumeric)
                par.setPrecision(18);
            cmd.Parameters().Append(par);
        }
        cmd.Execute(nullptr, wd::ado::adExecuteNoRecords);
        QMap<QString, wd::Variant> out;
        out[QStringLiteral("RETURN_VALUE")] = cmd.Parameters(0).Value();
        for (size_t i = 0; i < params.size(); ++i)
            if (params[i].output)
                out[QString::fromLatin1(params[i].name)] = cmd.Parameters(long(i) + 1).Value();
        conn.Close();
        return out;
    }
    static QMap<QString, wd::Variant> registo(const QString &modo, qint64 numRegisto, const QString &assunto)
    {
        using namespace wd::ado;
        return chama(QStringLiteral("InsertUpdateHistDocBin"),
                     {{"@Modo", adVarChar, 1, modo},
                      {"@Chave", adVarChar, 150, QStringLiteral("FT 2024/1")},
                      {"@Data", adVarChar, 10, QStringLiteral("2024-03-01")},
                      {"@Assunto", adVarChar, 70, assunto},
                      {"@Observacoes", adLongVarChar, 100, QStringLiteral("notas")},
                      {"@Doc_Tipo", adVarChar, 3, QStringLiteral("FT")},
                      {"@Doc_Numero", adVarChar, 8, QStringLiteral("1")},
                      {"@Doc_Data", adVarChar, 10, QStringLiteral("2024-03-01")},
                      {"@NumProcessoResiduos", adVarChar, 10, QString()},
                      {"@Utilizador", adVarChar, 20, QStringLiteral("01")},
                      {"@NumRegisto", adNumeric, 0, wd::Variant(numRegisto)},
                      {"@NumeroMov", adNumeric, 0, wd::Variant(qint64(0)), true}});
    }
    static QMap<QString, wd::Variant> ficheiro(const QString &modo, qint64 numRegisto, qint64 numeroMov,
                                              const QString &caminho)
    {
        using namespace wd::ado;
        return chama(QStringLiteral("InsertUpdateHistDocBinDocs"),
                     {{"@Modo", adVarChar, 1, modo},
                      {"@Chave", adVarChar, 150, QStringLiteral("FT 2024/1")},
                      {"@NumRegisto", adNumeric, 0, wd::Variant(numRegisto)},
                      {"@NumeroMov", adNumeric, 0, wd::Variant(numeroMov)},
                      {"@FilePath", adLongVarChar, 300, caminho},
                      {"@FileDate", adVarChar, 10, QStringLiteral("2024-03-01")},
                      {"@FileTime", adVarChar, 5, QStringLiteral("10:30")},
                      {"@DataEntrada", adVarChar, 10, QStringLiteral("2024-03-02")},
                      {"@Db", adSmallInt, 0, wd::Variant(1)},
                      {"@NivelDoc", adSmallInt, 0, wd::Variant(2)},
                      {"@Utilizador", adVarChar, 20, QStringLiteral("01"), true}});
    }
    static QStringList colunas(const QString &tabela)
    {
        wd::ado::Connection conn = liga(docs());
        wd::ado::Recordset rs = conn.Execute(QStringLiteral("select * from ") + tabela + QStringLiteral(" where 1 = 0"));
        QStringList out;
        for (int i = 0; i < rs.Fields().Count(); ++i)
            out << rs.Fields(i).Name();
        rs.Close();
        conn.Close();
        return out;
    }
};

TEST_F(DocumentsDatabase, CreatedWithItsTablesAndIndexes)
{
    ASSERT_EQ(estadoDe(docs()), QString());
    wd::session::CriaBaseDadosDocumentos();
    EXPECT_EQ(estadoDe(docs()), QStringLiteral("online"));
    EXPECT_EQ(colunas(QStringLiteral("HistDocBin")),
              QString::fromLatin1("NumRegisto NumeroMov Chave Data Assunto Observacoes Doc_Tipo Doc_Numero Doc_Data "
                                  "NumProcessoResiduos Utilizador DataSys")
                  .split(QLatin1Char(' ')));
    EXPECT_EQ(colunas(QStringLiteral("HistDocBinDocs")),
              QString::fromLatin1("NumRegisto NumeroMov Chave Doc FilePath FileDate FileTime DataEntrada Db NivelDoc "
                                  "Utilizador DataSys")
                  .split(QLatin1Char(' ')));
    const auto indices = [](const QString &tabela) {
        QStringList out;
        for (const QStringList &l : linhas(QStringLiteral("exec sp_helpindex ") + tabela, docs()))
            out << l.first();
        return out;
    };
    EXPECT_TRUE(indices(QStringLiteral("HistDocBin")).contains(QStringLiteral("IDX_HistDocBin_TipoNumData")));
    EXPECT_TRUE(indices(QStringLiteral("HistDocBinDocs")).contains(QStringLiteral("IDX_HistDocBinDocs_NumeroMov")));
    EXPECT_TRUE(prompts().records().isEmpty());
}

TEST_F(DocumentsDatabase, RecordsAreNumberedAndUpdatedThroughTheProcedure)
{
    wd::session::CriaBaseDadosDocumentos();
    const auto primeiro = registo(QStringLiteral("N"), 0, QStringLiteral("Primeiro"));
    EXPECT_EQ(primeiro[QStringLiteral("@NumeroMov")].toLong(), 1);
    const long chave1 = primeiro[QStringLiteral("RETURN_VALUE")].toLong();
    EXPECT_GT(chave1, 0);
    const auto segundo = registo(QStringLiteral("N"), 0, QStringLiteral("Segundo"));
    EXPECT_EQ(segundo[QStringLiteral("@NumeroMov")].toLong(), 2);
    EXPECT_NE(segundo[QStringLiteral("RETURN_VALUE")].toLong(), chave1);
    // Any other mode rewrites the row and gives its number back unchanged.
    const auto alterado = registo(QStringLiteral("A"), chave1, QStringLiteral("Revisto"));
    EXPECT_EQ(alterado[QStringLiteral("RETURN_VALUE")].toLong(), chave1);
    EXPECT_EQ(alterado[QStringLiteral("@NumeroMov")].toLong(), 1);
    EXPECT_EQ(linhas(QStringLiteral("select NumeroMov, Assunto, Doc_Tipo, Utilizador from HistDocBin order by NumeroMov"),
                     docs()),
              (QList<QStringList>{{QStringLiteral("1"), QStringLiteral("Revisto"), QStringLiteral("FT"), QStringLiteral("01")},
                                  {QStringLiteral("2"), QStringLiteral("Segundo"), QStringLiteral("FT"), QStringLiteral("01")}}));
    EXPECT_EQ(linhas(QStringLiteral("select count(*) from HistDocBin where DataSys is null"), docs()).first().first(),
              QStringLiteral("0"));
}

TEST_F(DocumentsDatabase, AttachedFilesAreWrittenThroughTheProcedure)
{
    wd::session::CriaBaseDadosDocumentos();
    const auto novo = ficheiro(QStringLiteral("N"), 0, 7, QStringLiteral("C:\\Docs\\fatura.pdf"));
    const long chave = novo[QStringLiteral("RETURN_VALUE")].toLong();
    EXPECT_GT(chave, 0);
    EXPECT_EQ(novo[QStringLiteral("@Utilizador")].toStringOrEmpty(), QStringLiteral("01"));
    const auto alterado = ficheiro(QStringLiteral("A"), chave, 8, QStringLiteral("C:\\Docs\\recibo.pdf"));
    EXPECT_EQ(alterado[QStringLiteral("RETURN_VALUE")].toLong(), chave);
    EXPECT_EQ(linhas(QStringLiteral("select NumeroMov, Chave, FilePath, FileTime, Db, NivelDoc from HistDocBinDocs"),
                     docs()),
              (QList<QStringList>{{QStringLiteral("8"), QStringLiteral("FT 2024/1"), QStringLiteral("C:\\Docs\\recibo.pdf"),
                                   QStringLiteral("10:30"), QStringLiteral("1"), QStringLiteral("2")}}));
}

TEST_F(DocumentsDatabase, RunAgainFillsTheGapsAndKeepsTheRows)
{
    wd::session::CriaBaseDadosDocumentos();
    {
        wd::ado::Connection conn = liga(docs());
        for (const char *sql : {
                 "insert into HistDocBin (NumeroMov, Chave, Utilizador, DataSys) values (5, 'K5', 'ana', "
                 "'2024-01-02T10:00:00')",
                 "insert into HistDocBin (NumeroMov, Chave, Utilizador, DataSys) values (6, 'K6', 'rui', "
                 "'2024-02-03T11:00:00')",
                 // by number
                 "insert into HistDocBinDocs (NumeroMov, FilePath) values (5, 'a')",
                 // no number: by key
                 "insert into HistDocBinDocs (Chave, FilePath, Utilizador) values ('K6', 'b', '')",
                 // its own user stays
                 "insert into HistDocBinDocs (NumeroMov, FilePath, Utilizador, Db, NivelDoc) values (5, 'c', 'eva', 2, 3)",
             })
            conn.Execute(QString::fromLatin1(sql), nullptr, wd::ado::adExecuteNoRecords);
        conn.Close();
    }
    wd::session::CriaBaseDadosDocumentos();
    EXPECT_EQ(estadoDe(docs()), QStringLiteral("online"));
    EXPECT_EQ(linhas(QStringLiteral("select FilePath, NumeroMov, Chave, Utilizador, Db, NivelDoc, "
                                    "convert(varchar(10), DataSys, 120) from HistDocBinDocs order by FilePath"),
                     docs()),
              (QList<QStringList>{
                  {QStringLiteral("a"), QStringLiteral("5"), QString(), QStringLiteral("ana"), QStringLiteral("1"),
                   QStringLiteral("0"), QStringLiteral("2024-01-02")},
                  {QStringLiteral("b"), QStringLiteral("0"), QStringLiteral("K6"), QStringLiteral("rui"),
                   QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2024-02-03")},
                  {QStringLiteral("c"), QStringLiteral("5"), QString(), QStringLiteral("eva"), QStringLiteral("2"),
                   QStringLiteral("3"), QStringLiteral("2024-01-02")}}));
    EXPECT_EQ(linhas(QStringLiteral("select Chave, Doc_Tipo, Doc_Numero, Doc_Data, NumProcessoResiduos from HistDocBin "
                                    "order by NumeroMov"),
                     docs()),
              (QList<QStringList>{{QStringLiteral("K5"), {}, {}, {}, {}}, {QStringLiteral("K6"), {}, {}, {}, {}}}));
    EXPECT_EQ(linhas(QStringLiteral("select count(*) from HistDocBin where Doc_Tipo is null or Doc_Numero is null "
                                    "or Doc_Data is null or NumProcessoResiduos is null"),
                     docs()),
              (QList<QStringList>{{QStringLiteral("0")}}));
    // The procedures are there after the second run too.
    EXPECT_EQ(registo(QStringLiteral("N"), 0, QStringLiteral("Depois"))[QStringLiteral("@NumeroMov")].toLong(), 7);
}

TEST_F(DocumentsDatabase, ADatabaseMadeFromTheSchemaScriptIsAlreadyCurrent)
{
    // Company 0001's documents database came from the schema scripts.
    wd::gCodigoEmpresa() = QStringLiteral("0001");
    wd::gConnEmpresa() = liga(QStringLiteral("Pravenor0001"));
    const auto colunasDe = [](const QString &base) {
        QStringList out;
        for (const char *tabela : {"HistDocBin", "HistDocBinDocs"}) {
            wd::ado::Connection conn = liga(base);
            wd::ado::Recordset rs =
                conn.Execute(QStringLiteral("select * from ") + QString::fromLatin1(tabela) + QStringLiteral(" where 1 = 0"));
            for (int i = 0; i < rs.Fields().Count(); ++i)
                out << rs.Fields(i).Name() + QLatin1Char(':') + QString::number(int(rs.Fields(i).Type()));
            rs.Close();
            conn.Close();
        }
        return out;
    };
    const QStringList antes = colunasDe(QStringLiteral("Pravenor0001_Docs"));
    wd::session::CriaBaseDadosDocumentos();
    EXPECT_EQ(colunasDe(QStringLiteral("Pravenor0001_Docs")), antes);
    // The same as a database the procedure creates itself.
    wd::gCodigoEmpresa() = QStringLiteral("0002");
    wd::gConnEmpresa() = liga(QStringLiteral("Pravenor0002"));
    wd::session::CriaBaseDadosDocumentos();
    EXPECT_EQ(colunasDe(docs()), antes);
}

TEST_F(DocumentsDatabase, WithoutACompanyCodeNothingIsMade)
{
    const auto antes = servidorPasta()->databases().size();
    for (const char *codigo : {"", "   "}) {
        wd::gCodigoEmpresa() = QString::fromLatin1(codigo);
        wd::session::CriaBaseDadosDocumentos();
    }
    EXPECT_EQ(servidorPasta()->databases().size(), antes);
}

TEST_F(DocumentsDatabase, OpenedThroughTheConnectionRoutineWhichCreatesItWhenAsked)
{
    wd::session::instalaBaseDadosDocumentos();
    wd::ado::Connection conn;
    EXPECT_FALSE(wd::gRavo().Abre_Connexao_DocumentosBin(conn, 30, 30, false, false, false));
    EXPECT_EQ(estadoDe(docs()), QString());
    ASSERT_TRUE(wd::gRavo().Abre_Connexao_DocumentosBin(conn, 30, 30, false, false, true));
    EXPECT_EQ(conn.DefaultDatabase(), docs());
    conn.Close();
    EXPECT_EQ(registo(QStringLiteral("N"), 0, QStringLiteral("Primeiro"))[QStringLiteral("@NumeroMov")].toLong(), 1);
    wd::gRavo().setDocumentsDatabaseCreator({});
}

TEST_F(DocumentsDatabase, EnginesMadeAfterTheInstallationKnowTheProcedures)
{
    wd::session::CriaBaseDadosDocumentos();
    wd::session::instalaBaseDadosDocumentos();
    // The program starts again: a new engine over the same server folder.
    auto novo = std::make_shared<wd::db::EmbeddedEngine>(QHash<QString, QString>{{servidor(), pastaServidor()}});
    wd::startup::instalaProcedimentos(*novo);
    wd::ado::Engines::registerEngine(servidor(), novo);
    EXPECT_EQ(registo(QStringLiteral("N"), 0, QStringLiteral("Primeiro"))[QStringLiteral("@NumeroMov")].toLong(), 1);
    wd::gRavo().setDocumentsDatabaseCreator({});
}

TEST_F(DocumentsDatabase, TheProgramsEmbeddedEngineGetsTheProcedures)
{
    // Installed before the program makes its engines, as at start; the server
    // is then reached by its folder's path.
    wd::session::instalaBaseDadosDocumentos();
    wd::startup::instalaMotores(wd::startup::MotoresPrograma{});
    wd::gServidor() = pastaServidor();
    wd::gConnEmpresa() = wd::ado::Connection();
    wd::gConnEmpresa().Open(QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=Pravenor0002;User ID=%2;"
                                           "Password=")
                                .arg(pastaServidor(), login())
                            + password());
    wd::session::CriaBaseDadosDocumentos();
    EXPECT_EQ(estadoDe(docs()), QStringLiteral("online"));
    s_servidorChamadas = pastaServidor();
    EXPECT_EQ(registo(QStringLiteral("N"), 0, QStringLiteral("Primeiro"))[QStringLiteral("@NumeroMov")].toLong(), 1);
    s_servidorChamadas.clear();
    wd::gConnEmpresa().Close();
    wd::ado::Engines::setDefaultEngine({});
    wd::gRavo().setDocumentsDatabaseCreator({});
}

} // namespace
