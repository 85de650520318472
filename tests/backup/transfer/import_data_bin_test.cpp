// ImportDataBin: what a backup read comes back exactly, archives the suite's
// Windows programs make (the older layout included) load, damaged or hostile
// archives are refused with the company as it was, and a failure anywhere
// rolls everything back.

#include "backup/transfer/import_export_xml.h"

#include "../backup_fixture.h"
#include "core/files/zip_stream.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/server/server_folder.h"
#include "platform/db/sql_quote.h"
#include "support/test_child.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <iostream>

namespace import_data_bin_test {
namespace {

using wd::Variant;
using wd::backup::CImportExportXML;
using wd::backup::ResultadoTransferencia;

QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }
QByteArray campo(const QByteArray &texto)
{
    QByteArray out(2, '\0');
    out[0] = char(texto.size() & 0xff);
    out[1] = char(texto.size() >> 8);
    return out + texto;
}

// A value as a text that compares exactly whatever its type.
QString exacto(const Variant &v)
{
    switch (v.type()) {
    case Variant::Type::Null: return QStringLiteral("NULL");
    case Variant::Type::Double: return QString::number(v.toDouble(), 'g', 17);
    case Variant::Type::Single: return QString::number(double(float(v.toDouble())), 'g', 9);
    case Variant::Type::Date: return v.toDate().toIso() + QStringLiteral(".%1").arg(v.toDate().time().msec());
    case Variant::Type::Bytes: return QString::fromLatin1(v.toBytes().toHex());
    case Variant::Type::Currency: return v.toCurrency().toString();
    case Variant::Type::Decimal: return v.toDecimal().toFixedString();
    default: return v.toString();
    }
}

class ImportDataBin : public wd::test::BackupServerTest {
protected:
    bool comEmpresa() const override { return false; }

    QString trabalho() const { return tempFile(QStringLiteral("trabalho")); }
    QString arquivo() const { return QDir(trabalho()).filePath(QStringLiteral("ExportVEVODED0001.zip")); }

    ResultadoTransferencia exporta(const QString &base)
    {
        CImportExportXML x;
        configura(x, base);
        QDir().mkpath(trabalho());
        x.setPastaTemporaria(trabalho());
        x.setZipFileName(arquivo());
        x.setStripExcludeTables(QStringLiteral("lock,dtproperties"));
        return x.ExportDataBin(false);
    }
    ResultadoTransferencia repoe(const QString &base, const QString &zip, bool mostra = true, bool novo = true,
                                 std::function<void(CImportExportXML &)> prepara = {})
    {
        CImportExportXML x;
        configura(x, base);
        x.setZipFileName(zip);
        x.setStripExcludeTables(QStringLiteral("Lock,dtproperties,"));
        if (prepara)
            prepara(x);
        return x.ImportDataBin(mostra, novo);
    }
    // Every row but the identity, in the identity's order (or the rows' own),
    // each as its columns' "name=value" joined by "|".
    QStringList linhas(const QString &base, const QString &tabela)
    {
        wd::ado::Connection conn = liga(base);
        wd::ado::Recordset rs = conn.Execute(QStringLiteral("select * from ") + wd::db::sqlTableName(tabela));
        int identidade = -1;
        for (int i = 0; i < rs.Fields().Count(); ++i)
            if (rs.Fields(i).Attributes() == wd::ado::adFldFixed)
                identidade = i;
        QList<std::pair<double, QStringList>> todas;
        double ordem = 0;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList l;
            for (int i = 0; i < rs.Fields().Count(); ++i)
                if (i != identidade)
                    l << rs.Fields(i).Name() + u'=' + exacto(rs.Fields(i).Value());
            todas.push_back({identidade >= 0 ? rs.Fields(identidade).Value().toDouble() : ++ordem, l});
        }
        std::stable_sort(todas.begin(), todas.end(), [](auto &a, auto &b) { return a.first < b.first; });
        QStringList out;
        for (auto &p : todas)
            out << p.second.join(u'|');
        conn.Close();
        return out;
    }
    // A zip of files written here from bytes, under the names given.
    QString zipa(const QString &nome, const QList<std::pair<QString, QByteArray>> &entradas, int nivel = 6)
    {
        const QString caminho = tempFile(nome);
        wd::files::ZipWriter z(caminho, nivel);
        int i = 0;
        for (const auto &[entrada, bytes] : entradas)
            z.addFile(entrada, writeTempFile(QStringLiteral("parte%1").arg(++i), bytes), QDateTime::currentDateTime());
        z.close();
        return caminho;
    }
};

const QString kTodosTipos = QStringLiteral(
    "create table TodosTipos (NumRegisto numeric(18,0) identity(1,1) not null, Texto varchar(20) null, Fixo char(5) null, "
    "Longo text null, Unicode nvarchar(30) null, Inteiro int null, Pequeno smallint null, Byte tinyint null, Grande "
    "bigint null, Bit bit null, Dinheiro money null, Pouco smallmoney null, Decimal28 numeric(28,10) null, Decimal18 "
    "numeric(18,2) null, Flutuante float null, Real4 real null, Quando datetime null, Dia smalldatetime null, Binario "
    "binary(4) null, VarBin varbinary(20) null, Imagem image null, Guid uniqueidentifier null)");

// What the backup read comes back exactly, row for row: NULLs, money,
// decimals, milliseconds and bytes; the rows get new identity values; a
// table the export leaves out keeps its rows.
TEST_F(ImportDataBin, ARestoreBringsBackExactlyWhatTheBackupRead)
{
    criaBase(QStringLiteral("PravenorTipos"),
             {kTodosTipos,
              QStringLiteral("insert into TodosTipos (Texto, Fixo, Longo, Unicode, Inteiro, Pequeno, Byte, Grande, Bit, Dinheiro, "
                             "Pouco, Decimal28, Decimal18, Flutuante, Real4, Quando, Dia, Binario, VarBin, Imagem, Guid) values "
                             "('D''Ávila €', 'ab', 'longo', N'João', -70000, -2, 200, 9000000000000, 1, 1234.5678, 12.3456, "
                             "12345.0123456789, -7.25, 0.1, 12.7, Convert(DateTime, '2024-03-05T10:20:30.997'), "
                             "Convert(DateTime, '2024-03-05T10:20:00'), 0x00ff10ab, 0x00ff, 0x0102030405, "
                             "'6F9619FF-8B86-D011-B42D-00C04FC964FF')"),
              QStringLiteral("insert into TodosTipos (Texto) values (NULL)"),
              QStringLiteral("insert into TodosTipos (Texto, Longo, VarBin) values ('', '', 0x)"),
              QStringLiteral("create table SemIdentidade (Codigo varchar(5) null, Valor money null)"),
              QStringLiteral("insert into SemIdentidade (Codigo, Valor) values ('b', 2), ('a', 1)"),
              QStringLiteral("create table lockfaccli (NumRegisto numeric(18,0) identity(1,1) not null, tmp int null)"),
              QStringLiteral("insert into lockfaccli (tmp) values (1)")});
    ASSERT_TRUE(exporta(QStringLiteral("PravenorTipos")));
    const auto tipos = linhas(QStringLiteral("PravenorTipos"), QStringLiteral("TodosTipos"));
    const auto sem = linhas(QStringLiteral("PravenorTipos"), QStringLiteral("SemIdentidade"));
    ASSERT_EQ(tipos.size(), 3);
    // Rows deleted, changed and added since.
    wd::ado::Connection conn = liga(QStringLiteral("PravenorTipos"));
    exec(QStringLiteral("delete from TodosTipos where NumRegisto = 1"), conn);
    exec(QStringLiteral("update TodosTipos set Texto = 'mudado', Dinheiro = 1 where NumRegisto = 3"), conn);
    exec(QStringLiteral("insert into TodosTipos (Texto) values ('novo')"), conn);
    exec(QStringLiteral("insert into SemIdentidade (Codigo) values ('c')"), conn);
    exec(QStringLiteral("update lockfaccli set tmp = 5"), conn);
    conn.Close();

    prompts().expectMessage(QStringLiteral("Nos dados importados não consta a tabela lockfaccli"), wd::forms::vbOK);
    const ResultadoTransferencia r = repoe(QStringLiteral("PravenorTipos"), arquivo());
    ASSERT_TRUE(r) << r.descricao.toStdString();
    EXPECT_TRUE(r.aviso.isEmpty()) << r.aviso.toStdString();
    EXPECT_EQ(linhas(QStringLiteral("PravenorTipos"), QStringLiteral("TodosTipos")), tipos);
    EXPECT_EQ(linhas(QStringLiteral("PravenorTipos"), QStringLiteral("SemIdentidade")), sem);
    EXPECT_EQ(rows(QStringLiteral("select tmp from lockfaccli"), liga(QStringLiteral("PravenorTipos"))),
              QList<QStringList>{{QStringLiteral("5")}});
    // New identity values, after the last one the table gave.
    EXPECT_EQ(rows(QStringLiteral("select min(NumRegisto) from TodosTipos"), liga(QStringLiteral("PravenorTipos"))),
              QList<QStringList>{{QStringLiteral("5")}});
}

// An archive as a Windows program of the suite writes it, made here by hand
// and zipped by zip itself: the older layout (no scale) leaves a
// numeric(18,2) column as it is, and its decimals come back.
TEST_F(ImportDataBin, AnOlderArchiveMadeElsewhereKeepsTheDecimals)
{
    criaBase(QStringLiteral("PravenorAntigo"),
             {QStringLiteral("create table Precos (NumRegisto numeric(18,0) identity(1,1) not null, Codigo varchar(10) null, "
                             "Preco numeric(18,2) null)"),
              QStringLiteral("insert into Precos (Codigo, Preco) values ('velho', 1)")});
    // Layout records without scale; 12.37 as a DECIMAL (scale 2, mantissa 1237).
    const QByteArray dump = hex("02 00") + campo("Codigo") + campo("varchar") + hex("0a 00 00 00") + campo("Preco")
                            + campo("numeric") + hex("12 00 00 00") + campo("Codigo") + hex("08 00") + campo("A")
                            + hex("c8 00") + campo("Preco") + hex("0e 00 02 00 00 00 00 00 d5 04 00 00 00 00 00 00 83 00");
    const QString pasta = tempFile(QStringLiteral("janelas"));
    QDir().mkpath(pasta);
    QFile f(QDir(pasta).filePath(QStringLiteral("PravenorPrecos.dat")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dump);
    f.close();
    const QString zip = tempFile(QStringLiteral("antigo.zip"));
    QProcess p;
    p.setWorkingDirectory(pasta);
    p.start(QStringLiteral("zip"), {QStringLiteral("-q"), zip, QStringLiteral("PravenorPrecos.dat")});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0);
    const ResultadoTransferencia r = repoe(QStringLiteral("PravenorAntigo"), zip, false, false);
    ASSERT_TRUE(r) << r.descricao.toStdString();
    EXPECT_EQ(linhas(QStringLiteral("PravenorAntigo"), QStringLiteral("Precos")),
              QStringList{QStringLiteral("Codigo=A|Preco=12.37")});
    wd::ado::Connection conn = liga(QStringLiteral("PravenorAntigo"));
    wd::ado::Recordset rs = conn.Execute(QStringLiteral("select Preco from Precos"));
    EXPECT_EQ(rs.Fields(0).Precision(), 18);
    EXPECT_EQ(rs.Fields(0).NumericScale(), 2);
}

// Each damaged or hostile archive is refused with its reason: the table as
// it was, nothing written anywhere.
TEST_F(ImportDataBin, DamagedAndHostileArchivesChangeNothing)
{
    criaBase(QStringLiteral("PravenorDano"),
             {QStringLiteral("create table Clientes (NumRegisto numeric(18,0) identity(1,1) not null, Nome varchar(20) null)"),
              QStringLiteral("insert into Clientes (Nome) values ('Ana'), ('Bruno')")});
    const QByteArray cabeca = hex("01 00") + campo("Nome") + campo("varchar") + hex("14 00 00 00 00 00 00 00");
    const QByteArray linha = campo("Nome") + hex("08 00") + campo("Z\xe9") + hex("c8 00");
    const QByteArray bom = cabeca + linha;
    // A good archive, stored, to damage by hand.
    const QString guardado = zipa(QStringLiteral("guardado.zip"), {{QStringLiteral("PravenorClientes.dat"), bom}}, 0);
    QFile g(guardado);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QByteArray inteiro = g.readAll();
    g.close();
    QByteArray trocado = inteiro;
    // A byte of the stored bytes, not of a header: a byte found by its value
    // could lie in the header's time or CRC, which change with the clock.
    const qsizetype onde = trocado.indexOf(bom);
    ASSERT_GT(onde, 0);
    trocado[onde + bom.size() / 2] = char(trocado.at(onde + bom.size() / 2) ^ 0x01);
    const QString cortado = writeTempFile(QStringLiteral("cortado.zip"), inteiro.left(inteiro.size() / 2));
    const QString comCrcErrado = writeTempFile(QStringLiteral("crc.zip"), trocado);
    struct Caso {
        const char *what;
        QString zip;
        const char *motivo;
    };
    const auto um = [&](const char *nome, const QString &entrada, const QByteArray &bytes) {
        return zipa(QString::fromLatin1(nome), {{entrada, bytes}});
    };
    const Caso casos[] = {
        {"cut short", cortado, "danificado"},
        {"a flipped byte", comCrcErrado, "PravenorClientes.dat"},
        {"a parent folder", um("pai.zip", QStringLiteral("../PravenorClientes.dat"), bom), "../PravenorClientes.dat"},
        {"an absolute name", um("absoluto.zip", QStringLiteral("/tmp/x.dat"), bom), "/tmp/x.dat"},
        {"a sub-folder", um("sub.zip", QStringLiteral("sub/x.dat"), bom), "sub/x.dat"},
        {"a Windows parent", um("janelas.zip", QStringLiteral("..\\x.dat"), bom), "..\\x.dat"},
        {"cut inside a row", um("linha.zip", QStringLiteral("PravenorClientes.dat"), bom.left(bom.size() - 3)),
         "termina a meio"},
        {"a field out of order", um("ordem.zip", QStringLiteral("PravenorClientes.dat"),
                                     cabeca + campo("Outro") + hex("08 00") + campo("x") + hex("c8 00")),
         "tem o campo Outro onde devia ter Nome"},
        {"an unknown tag", um("tag.zip", QStringLiteral("PravenorClientes.dat"), cabeca + campo("Nome") + hex("09 00 c8 00")),
         "tipo desconhecido (9)"},
        {"a column name that is SQL", um("coluna.zip", QStringLiteral("PravenorClientes.dat"),
                                          hex("01 00") + campo("x]; drop table Clientes; --") + campo("varchar")
                                              + hex("14 00 00 00 00 00 00 00")),
         "não é válido"},
        {"a type name that is SQL", um("tipo.zip", QStringLiteral("PravenorClientes.dat"),
                                        hex("01 00") + campo("Nome") + campo("varchar(10)) null; drop table Clientes")
                                            + hex("14 00 00 00 00 00 00 00")),
         "tipo desconhecido"},
    };
    const QStringList antes = QDir(tempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.what);
        prompts().expectMessage(QStringLiteral("Transferência Abortada!"), [&](const wd::forms::Prompt &p) {
            EXPECT_TRUE(p.text.contains(QString::fromUtf8(c.motivo))) << p.text.toStdString();
            return wd::forms::vbOK;
        });
        EXPECT_FALSE(repoe(QStringLiteral("PravenorDano"), c.zip));
        EXPECT_EQ(linhas(QStringLiteral("PravenorDano"), QStringLiteral("Clientes")),
                  (QStringList{QStringLiteral("Nome=Ana"), QStringLiteral("Nome=Bruno")}));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/x.dat")));
    }
    EXPECT_EQ(QDir(tempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), antes);
    EXPECT_FALSE(QFileInfo::exists(QDir(tempPath()).filePath(QStringLiteral("../PravenorClientes.dat"))));
    // The sound archive goes.
    EXPECT_TRUE(repoe(QStringLiteral("PravenorDano"), guardado));
    EXPECT_EQ(linhas(QStringLiteral("PravenorDano"), QStringLiteral("Clientes")), QStringList{QStringLiteral("Nome=Zé")});
}

// A row's field names match the layout's whatever their case, row by row.
TEST_F(ImportDataBin, FieldNamesOfAnotherCaseStillMatchTheLayout)
{
    criaBase(QStringLiteral("PravenorCaixa"),
             {QStringLiteral("create table Clientes (NumRegisto numeric(18,0) identity(1,1) not null, Nome varchar(20) null)")});
    const QByteArray cabeca = hex("01 00") + campo("Nome") + campo("varchar") + hex("14 00 00 00 00 00 00 00");
    const auto linha = [&](const char *nome, const char *valor) {
        return campo(nome) + hex("08 00") + campo(valor) + hex("c8 00");
    };
    const QString zip = zipa(QStringLiteral("caixa.zip"),
                             {{QStringLiteral("PravenorClientes.dat"),
                               cabeca + linha("Nome", "Ana") + linha("NOME", "Bruno") + linha("nome", "Carla") + linha("Nome", "Dora")}});
    EXPECT_TRUE(repoe(QStringLiteral("PravenorCaixa"), zip));
    EXPECT_EQ(linhas(QStringLiteral("PravenorCaixa"), QStringLiteral("Clientes")),
              (QStringList{QStringLiteral("Nome=Ana"), QStringLiteral("Nome=Bruno"), QStringLiteral("Nome=Carla"),
                           QStringLiteral("Nome=Dora")}));
}

// A value the third table refuses undoes the first two tables' rows and
// the column added to the first.
TEST_F(ImportDataBin, AFailureInTheThirdTableRollsBackTheFirstTwo)
{
    criaBase(QStringLiteral("PravenorOrigem"),
             {QStringLiteral("create table Alfa (NumRegisto numeric(18,0) identity(1,1) not null, A varchar(5) null, Nova "
                             "varchar(5) null)"),
              QStringLiteral("create table Beta (NumRegisto numeric(18,0) identity(1,1) not null, B varchar(5) null)"),
              QStringLiteral("create table Gama (NumRegisto numeric(18,0) identity(1,1) not null, G varchar(5) null)"),
              QStringLiteral("insert into Alfa (A, Nova) values ('a1', 'n1')"),
              QStringLiteral("insert into Beta (B) values ('b1')"), QStringLiteral("insert into Gama (G) values ('texto')")});
    criaBase(QStringLiteral("PravenorAlvo"),
             {QStringLiteral("create table Alfa (NumRegisto numeric(18,0) identity(1,1) not null, A varchar(5) null)"),
              QStringLiteral("create table Beta (NumRegisto numeric(18,0) identity(1,1) not null, B varchar(5) null)"),
              QStringLiteral("create table Gama (NumRegisto numeric(18,0) identity(1,1) not null, G int null)"),
              QStringLiteral("insert into Alfa (A) values ('velho')"), QStringLiteral("insert into Beta (B) values ('velho')"),
              QStringLiteral("insert into Gama (G) values (7)")});
    ASSERT_TRUE(exporta(QStringLiteral("PravenorOrigem")));
    prompts().expectMessage(QStringLiteral("Transferência Abortada!"), wd::forms::vbOK);
    const ResultadoTransferencia r = repoe(QStringLiteral("PravenorAlvo"), arquivo());
    EXPECT_FALSE(r);
    EXPECT_EQ(linhas(QStringLiteral("PravenorAlvo"), QStringLiteral("Alfa")), QStringList{QStringLiteral("A=velho")});
    EXPECT_EQ(linhas(QStringLiteral("PravenorAlvo"), QStringLiteral("Beta")), QStringList{QStringLiteral("B=velho")});
    EXPECT_EQ(linhas(QStringLiteral("PravenorAlvo"), QStringLiteral("Gama")), QStringList{QStringLiteral("G=7")});
}

// A value its column refuses names the table in the suite's words.
TEST_F(ImportDataBin, AValueItsColumnRefusesNamesTheTable)
{
    criaBase(QStringLiteral("PravenorLongo"),
             {QStringLiteral("create table Notas (NumRegisto numeric(18,0) identity(1,1) not null, Texto char(2) null)"),
              QStringLiteral("insert into Notas (Texto) values ('ok')")});
    const QByteArray dump = hex("01 00") + campo("Texto") + campo("nchar") + hex("02 00 00 00 00 00 00 00") + campo("Texto")
                            + hex("08 00") + campo("comprido") + hex("c8 00");
    prompts().expectMessage(QStringLiteral("Ocorreu um Erro Ao Tentar Gravar o Campo (Texto) na Tabela (Notas)\n"
                                           "Provavelmente campos iguais com definições diferentes.\nTransferência Abortada!"),
                            wd::forms::vbOK);
    EXPECT_FALSE(repoe(QStringLiteral("PravenorLongo"), zipa(QStringLiteral("longo.zip"), {{QStringLiteral("PravenorNotas.dat"), dump}})));
    EXPECT_EQ(linhas(QStringLiteral("PravenorLongo"), QStringLiteral("Notas")), QStringList{QStringLiteral("Texto=ok")});
}

// Another workstation connected: the restore is refused and changes nothing;
// once it is gone the restore runs, and a workstation that tries to connect
// meanwhile is refused by the server.
WD_TEST_CHILD(PostoLigado)
{
    auto engine = std::make_shared<wd::db::EmbeddedEngine>(
        QHash<QString, QString>{{wd::test::backupServerName(), qEnvironmentVariable(wd::test::kBackupServerVariable)}});
    wd::ado::Engines::registerEngine(wd::test::backupServerName(), engine);
    wd::ado::Connection conn;
    try {
        conn.Open(QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=PravenorUnico;User ID=sa")
                      .arg(wd::test::backupServerName()),
                  QString(), qEnvironmentVariable(wd::test::kBackupPasswordVariable));
    } catch (const std::exception &e) {
        std::cout << "\nrecusado " << (conn.Errors().Count() ? conn.Errors().Item(0).NativeError() : 0) << std::endl;
        return 3;
    }
    std::cout << "\nligado" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    conn.Close();
    wd::ado::Engines::unregisterEngine(wd::test::backupServerName());
    return 0;
}

TEST_F(ImportDataBin, TheCompanyIsRestoredAloneOrNotAtAll)
{
    criaBase(QStringLiteral("PravenorUnico"),
             {QStringLiteral("create table Clientes (NumRegisto numeric(18,0) identity(1,1) not null, Nome varchar(20) null)"),
              QStringLiteral("insert into Clientes (Nome) values ('Ana')")});
    ASSERT_TRUE(exporta(QStringLiteral("PravenorUnico")));
    wd::ado::Connection conn = liga(QStringLiteral("PravenorUnico"));
    exec(QStringLiteral("insert into Clientes (Nome) values ('depois')"), conn);
    conn.Close();
    const auto sozinho = [](CImportExportXML &x) {
        x.setUtilizadorUnico(true);
        x.setEsperaUtilizadorUnico(1);
    };
    {
        wd::test::TestChild posto(QStringLiteral("PostoLigado"), childEnvironment());
        ASSERT_TRUE(posto.waitFor("ligado", 30000)) << posto.output().toStdString();
        prompts().expectMessage(QStringLiteral("Há outros postos ligados à empresa"), wd::forms::vbOK);
        EXPECT_FALSE(repoe(QStringLiteral("PravenorUnico"), arquivo(), true, true, sozinho));
        EXPECT_EQ(linhas(QStringLiteral("PravenorUnico"), QStringLiteral("Clientes")).size(), 2);
        posto.send("fim");
        ASSERT_TRUE(posto.waitForFinished(10000));
    }
    int tentativa = -1;
    QString recusa;
    const ResultadoTransferencia r = repoe(QStringLiteral("PravenorUnico"), arquivo(), true, true, [&](CImportExportXML &x) {
        sozinho(x);
        QObject::connect(&x, &CImportExportXML::AccaoActual, [&](const QString &msg, const QString &) {
            if (tentativa >= 0 || !msg.startsWith(QStringLiteral("Reposição da Tabela")))
                return;
            wd::test::TestChild outro(QStringLiteral("PostoLigado"), childEnvironment());
            EXPECT_TRUE(outro.waitForFinished(30000));
            tentativa = outro.exitCode();
            recusa = QString::fromLatin1(outro.output());
        });
    });
    ASSERT_TRUE(r) << r.descricao.toStdString();
    EXPECT_EQ(tentativa, 3);
    EXPECT_TRUE(recusa.contains(QStringLiteral("recusado 924"))) << recusa.toStdString();
    EXPECT_EQ(linhas(QStringLiteral("PravenorUnico"), QStringLiteral("Clientes")), QStringList{QStringLiteral("Nome=Ana")});
    // Multi-user again.
    EXPECT_NO_THROW(liga(QStringLiteral("PravenorUnico")).Close());
}

// The version triggers of MovCliente and MovFornece are off while their rows
// go in on servers of version 8 and later, and on again after; a server of
// version 7 leaves them alone.
TEST_F(ImportDataBin, TheVersionTriggersFollowTheServersVersion)
{
    for (const char *t : {"MovCliente", "MovFornece"})
        engine().registerStampTrigger({QStringLiteral("Trg_Versao_") + QLatin1String(t), QLatin1String(t),
                                       QStringLiteral("VersaoApp"), QStringLiteral("9.9")});
    criaBase(QStringLiteral("PravenorGatOrigem"),
             {QStringLiteral("create table MovCliente (NumRegisto numeric(18,0) identity(1,1) not null, Tipo varchar(3) null)"),
              QStringLiteral("create table MovFornece (NumRegisto numeric(18,0) identity(1,1) not null, Tipo varchar(3) null)"),
              QStringLiteral("insert into MovCliente (Tipo) values ('FAC')"), QStringLiteral("insert into MovFornece (Tipo) values ('VFA')")});
    ASSERT_TRUE(exporta(QStringLiteral("PravenorGatOrigem")));
    const QStringList ddl{
        QStringLiteral("create table MovCliente (NumRegisto numeric(18,0) identity(1,1) not null, Tipo varchar(3) null, VersaoApp "
                       "varchar(20) null)"),
        QStringLiteral("create table MovFornece (NumRegisto numeric(18,0) identity(1,1) not null, Tipo varchar(3) null, VersaoApp "
                       "varchar(20) null)")};
    const struct {
        const char *versao;
        const char *base;
        const char *stamp; // of the restored rows
    } casos[] = {{"11.0.7001.0", "PravenorGat11", "NULL"}, {"7.00.1063", "PravenorGat7", "9.9"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.versao);
        wd::db::server::ServerFolder::open(server().folder)->setProductVersion(QString::fromLatin1(c.versao));
        criaBase(QString::fromLatin1(c.base), ddl);
        ASSERT_TRUE(repoe(QString::fromLatin1(c.base), arquivo(), false));
        for (const char *t : {"MovCliente", "MovFornece"})
            EXPECT_EQ(rows(QStringLiteral("select IsNull(VersaoApp, 'NULL') from %1").arg(QLatin1String(t)),
                           liga(QString::fromLatin1(c.base))),
                      QList<QStringList>{{QString::fromLatin1(c.stamp)}})
                << t;
        // On again afterwards either way.
        wd::ado::Connection conn = liga(QString::fromLatin1(c.base));
        exec(QStringLiteral("insert into MovCliente (Tipo) values ('NCR')"), conn);
        EXPECT_EQ(rows(QStringLiteral("select VersaoApp from MovCliente where Tipo = 'NCR'"), conn),
                  QList<QStringList>{{QStringLiteral("9.9")}});
        conn.Close();
    }
}

// The data are committed before the shrink: a shrink that fails leaves them
// restored and says so as a warning.
TEST_F(ImportDataBin, AShrinkThatFailsAfterTheCommitOnlyWarns)
{
    criaBase(QStringLiteral("PravenorEncolhe"),
             {QStringLiteral("create table Clientes (NumRegisto numeric(18,0) identity(1,1) not null, Nome varchar(20) null)"),
              QStringLiteral("insert into Clientes (Nome) values ('Ana')")});
    ASSERT_TRUE(exporta(QStringLiteral("PravenorEncolhe")));
    wd::ado::Connection outra = liga(QStringLiteral("PravenorEncolhe"));
    exec(QStringLiteral("insert into Clientes (Nome) values ('depois')"), outra);
    const ResultadoTransferencia r = repoe(QStringLiteral("PravenorEncolhe"), arquivo(), false, true, [&](CImportExportXML &x) {
        QObject::connect(&x, &CImportExportXML::AccaoActual, [&](const QString &msg, const QString &) {
            // Another session's transaction holds the file the shrink rewrites.
            if (msg.endsWith(QStringLiteral("(Shrk)")))
                outra.BeginTrans();
        });
    });
    outra.RollbackTrans();
    outra.Close();
    ASSERT_TRUE(r) << r.descricao.toStdString();
    EXPECT_TRUE(r.aviso.contains(QStringLiteral("não foi possível reduzir a base de dados"))) << r.aviso.toStdString();
    EXPECT_EQ(linhas(QStringLiteral("PravenorEncolhe"), QStringLiteral("Clientes")), QStringList{QStringLiteral("Nome=Ana")});
}

// 25 rows at 10 a report: 10, 20 and 25; an empty dump: its table emptied,
// a report of 0.
TEST_F(ImportDataBin, TheEventsOfEachTable)
{
    QStringList ddl{QStringLiteral("create table Cheia (NumRegisto numeric(18,0) identity(1,1) not null, Nome varchar(20) null)"),
                    QStringLiteral("create table Vazia (NumRegisto numeric(18,0) identity(1,1) not null, Nome varchar(20) null)")};
    for (int i = 0; i < 25; ++i)
        ddl << QStringLiteral("insert into Cheia (Nome) values ('n%1')").arg(i);
    criaBase(QStringLiteral("PravenorEventos"), ddl);
    ASSERT_TRUE(exporta(QStringLiteral("PravenorEventos")));
    exec(QStringLiteral("insert into Vazia (Nome) values ('lixo')"), liga(QStringLiteral("PravenorEventos")));
    QStringList cheia, vazia, gerais;
    const ResultadoTransferencia r = repoe(QStringLiteral("PravenorEventos"), arquivo(), false, true, [&](CImportExportXML &x) {
        QObject::connect(&x, &CImportExportXML::AccaoActual, [&](const QString &msg, const QString &tabela) {
            (tabela == QLatin1String("Cheia") ? cheia : tabela == QLatin1String("Vazia") ? vazia : gerais) << msg;
        });
    });
    ASSERT_TRUE(r);
    EXPECT_EQ(cheia.filter(QStringLiteral("registo")),
              (QStringList{QStringLiteral("Reposição da Tabela (Cheia) registo 10"), QStringLiteral("Reposição da Tabela (Cheia) registo 20"),
                           QStringLiteral("Reposição da Tabela (Cheia) registo 25")}));
    EXPECT_EQ(vazia, (QStringList{QStringLiteral("Verificando Estrutura da Tabela (Vazia)"), QStringLiteral("Abrindo Tabela (Vazia)"),
                                  QStringLiteral("Eliminando Tabela (Vazia)"), QStringLiteral("Reposição da Tabela (Vazia)"),
                                  QStringLiteral("Reposição da Tabela (Vazia) registo 0")}));
    EXPECT_EQ(gerais, (QStringList{QStringLiteral("Descompactando Informação"), QStringLiteral("Abrindo Conecções no Destino"),
                                   QStringLiteral("Verificando os Dados Copiados! (ChkPnt)"),
                                   QStringLiteral("Verificando os Dados Copiados! (Shrk)"), QStringLiteral("Transferência Terminada!")}));
    EXPECT_TRUE(linhas(QStringLiteral("PravenorEventos"), QStringLiteral("Vazia")).isEmpty());
}

} // namespace
} // namespace import_data_bin_test
