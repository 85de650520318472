// What the user waits for: a guide's transport data proposed and saved silently (places from the warehouse and the
// customer, codes looked up, row, header and control value in one transaction) in a company of 200,000 headers.
// The plainest fast way: each row read once with prepared, bound statements straight on the SQLite file, one
// transaction; the control value is a stand-in on both sides (its making is the signing's).

#include "bench_company.h"
#include "bench_prompts.h"
#include "bench_util.h"

#include "core/schema/program_tables.h"
#include "core/session/session_state.h"
#include "fiscal/signing/controlo_documento.h"
#include "fiscal/transport/dados_transporte.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/forms/form_registry.h"

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int clientes = 2000;
constexpr int porCliente = 100;
constexpr int guias = 42; // the guides among the headers, each registered once

QString cliente(int i) { return QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0')); }
QString numero(int i) { return QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')); }

void preenche(wd::db::EmbeddedEngine &engine)
{
    auto session = wd::bench::openCompany(engine);
    auto executa = [&](const QString &sql, const QStringList &valores = {}) {
        std::vector<wd::db::BoundParameter> params(size_t(valores.size()));
        for (qsizetype i = 0; i < valores.size(); ++i)
            params[size_t(i)].value = valores.at(i);
        session->execute(sql, params);
    };
    session->beginTransaction();
    executa(QStringLiteral("Insert Into ParamGeral (CAEEmpresa) Values ('47190')"));
    executa(QString::fromUtf8(
        "Insert Into Armazens (Codigo,Descricao,Carga_EntregaID,Carga_ArmazemDescricao,Carga_Localizacao,"
        "Carga_CodPostal,Carga_Rua,Carga_Policia,Carga_Morada,Carga_Localidade,Carga_Distrito,Carga_Pais) Values "
        "('001','Armazém Central','','Armazém Central','Cais 2','4000-001','Rua da Demonstração','100',"
        "'Rua da Demonstração, 100','Porto','Porto','PT')"));
    executa(QString::fromUtf8("Insert Into TabPostal (Codigo,Descricao,Rua,Distrito) Values "
                              "('4000-001','Porto','Rua da Demonstração','Porto'),"
                              "('3000-001','Coimbra','Rua Ferreira Borges','Coimbra')"));
    executa(QStringLiteral("Insert Into TabPais (Codigo,Descricao) Values ('PT','Portugal')"));
    executa(QString::fromUtf8("Insert Into TabExpedicoes (Codigo,Descricao) Values ('001','Viatura Própria')"));
    executa(QString::fromUtf8("Insert Into TabTipoMov (Codigo,Descricao,Modulo,TipoMovClassifica,AfectaStk,"
                              "PedeDadosTransp) Values ('GTS','Guia de Transporte','CL','GT','S+',0),"
                              "('FAC','Factura','FC','FT','S+',0)"));
    executa(QStringLiteral("Insert Into UtilConfGeral (Utilizador,Carga_DH,Carga_DH_AddHora,Carga_DH_AddMinutos,"
                           "Carga_DH_AddFuso,Carga_DH_HoraInicial_Fixa,Carga_DH_HoraFinal_Fixa,Carga_LD,ParaCargas_DH,"
                           "ParaCargas,ParaDescargas) Values ('01','D',0,0,0,'','','F',1,'1',1)"));
    for (int c = 0; c < clientes; ++c)
        executa(QStringLiteral("Insert Into Clientes (Codigo,Descricao,CodPost,Rua,Policia,Morada,Local,Distrito,Pais) "
                               "Values (?,?,'3000-001','Rua Ferreira Borges',?,?,'Coimbra','Coimbra','PT')"),
                {cliente(c), QStringLiteral("Cliente %1, Lda").arg(c), QString::number(c % 90 + 1),
                 QStringLiteral("Rua Ferreira Borges, %1").arg(c % 90 + 1)});
    // The guides are the first documents, their second half the twins of
    // the first (same customer and day); the rest are invoices, every tenth
    // of them with a shipping mode.
    for (int i = 0; i < clientes * porCliente; ++i) {
        const bool guia = i < guias;
        const int c = guia ? i % (guias / 2) : i % clientes;
        const int dia = c % 28 + 1;
        const QString data = QStringLiteral("2024-02-%1").arg(dia, 2, 10, QLatin1Char('0'));
        executa(QStringLiteral("Insert Into MovCliente (Tipo,Numero,Ano,Codigo,Armazem,Data,DataSys,Morada,Local,"
                               "CodPostal,Pais,Matricula,Expedicao) Values (?,?,'2024',?,'001',?,?,'Morada do Documento',"
                               "'Coimbra','3000-001','PT',?,?)"),
                {guia ? QStringLiteral("GTS") : QStringLiteral("FAC"), numero(i + 1), cliente(c), data,
                 data + QStringLiteral(" 09:15:00"), guia ? QStringLiteral("12-AB-34") : QString(),
                 !guia && i % 10 == 3 ? QStringLiteral("001") : QString()});
    }
    session->commitTransaction();
}

// A plain program's registration: each row it needs read once (the kind of
// document, the user's settings, the header, the warehouse, the customer, its
// latest shipping mode, the codes' rows), prepared once and bound per call,
// and a minimal model of what the company's settings make of them: the dates
// and hour of the header, the warehouse's loading place, the customer's
// address for the unloading.
class Referencia {
public:
    explicit Referencia(sqlite3 *db) : m_db(db) {}
    ~Referencia()
    {
        for (sqlite3_stmt *st : m_todas)
            sqlite3_finalize(st);
    }

    void regista(const QString &tipo, const QString &numero, const QString &ano)
    {
        corre(m_tipo, {tipo});
        corre(m_definicoes, {utilizador});
        const QStringList cab = corre(m_cabecalho, {tipo, numero, ano});
        const QString terceiro = cab.value(0), armazem = cab.value(1), data = cab.value(2), dataSys = cab.value(3),
                      matricula = cab.value(8);
        const QStringList carga = corre(m_armazem, {armazem});
        corre(m_encomenda, {tipo, numero, ano, QString()});
        const QStringList descarga = corre(m_entidade, {terceiro});
        const QString expedicao = corre(m_expedicao, {terceiro, QString()}).value(0);
        corre(m_postal, {carga.value(3)});
        corre(m_pais, {carga.value(9)});
        corre(m_postal, {descarga.value(0)});
        corre(m_pais, {descarga.value(6)});
        const QString expedicaoDescricao = corre(m_expedicaoDescricao, {expedicao}).value(0);
        corre(m_outrasMoradas, {terceiro, QStringLiteral("T")});
        const QString cae = corre(m_cae, {}).value(0);

        const QString dia = data.mid(8, 2) + u'-' + data.mid(5, 2) + u'-' + data.left(4);
        const QString hora = dataSys.mid(11, 5);
        sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        corre(m_apaga, {tipo, numero, ano});
        QStringList linha{tipo, numero, ano, terceiro, QStringLiteral("C"), data.left(10), hora, data.left(10), hora,
                          (matricula.left(30) + u' ' + expedicaoDescricao).trimmed(), armazem};
        linha << carga.mid(1, 9);
        linha << QString() << QString() << desconhecido << desconhecido;
        linha << descarga.value(0) << descarga.value(1) << descarga.value(2) << descarga.value(3) << descarga.value(4)
              << descarga.value(5) << descarga.value(6);
        linha << QStringLiteral("C") << QString() << QString();
        corre(m_insere, linha);
        corre(m_actualiza, {carga.value(6).trimmed() + QStringLiteral(" - ") + dia + u' ' + hora,
                            descarga.value(3).trimmed() + QStringLiteral(" - ") + dia + u' ' + hora, matricula.left(30),
                            expedicao, cae, tipo, numero, ano});
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }

private:
    sqlite3_stmt *prepara(const char *sql)
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "reference: %s\n", sqlite3_errmsg(m_db));
        m_todas.push_back(st);
        return st;
    }

    // Binds the texts, steps to the first row and reads it whole.
    QStringList corre(sqlite3_stmt *st, const QStringList &valores)
    {
        sqlite3_reset(st);
        std::vector<QByteArray> utf8;
        utf8.reserve(size_t(valores.size()));
        for (qsizetype i = 0; i < valores.size(); ++i) {
            utf8.push_back(valores.at(i).toUtf8());
            sqlite3_bind_text(st, int(i) + 1, utf8.back().constData(), int(utf8.back().size()), SQLITE_STATIC);
        }
        QStringList linha;
        if (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const auto *t = sqlite3_column_text(st, c);
                linha << (t ? QString::fromUtf8(reinterpret_cast<const char *>(t), sqlite3_column_bytes(st, c))
                            : QString());
            }
            while (sqlite3_step(st) == SQLITE_ROW) {
            }
        }
        sqlite3_reset(st);
        return linha;
    }

    const QString utilizador = QStringLiteral("01");
    const QString desconhecido = QStringLiteral("Desconhecido");
    sqlite3 *m_db;
    std::vector<sqlite3_stmt *> m_todas;
    sqlite3_stmt *m_tipo = prepara("SELECT Modulo,TipoMovClassifica,AfectaStk,Descricao,PedeDadosTransp FROM TabTipoMov "
                                   "WHERE Codigo=?");
    sqlite3_stmt *m_definicoes =
        prepara("SELECT Carga_DH,Carga_DH_AddHora,Carga_DH_AddMinutos,Carga_DH_AddFuso,Carga_DH_HoraInicial_Fixa,"
                "Carga_DH_HoraFinal_Fixa,Carga_LD,ParaCargas_DH,ParaCargas,ParaDescargas FROM UtilConfGeral "
                "WHERE Utilizador=?");
    sqlite3_stmt *m_apaga = prepara("DELETE FROM DadosTransporte WHERE Tipo=? AND Numero=? AND Ano=?");
    sqlite3_stmt *m_cabecalho = prepara("SELECT Codigo,Armazem,Data,DataSys,Morada,Local,CodPostal,Pais,Matricula "
                                        "FROM MovCliente WHERE Tipo=? AND Numero=? AND Ano=?");
    sqlite3_stmt *m_armazem =
        prepara("SELECT Carga_EntregaID,Carga_ArmazemDescricao,Carga_Localizacao,Carga_CodPostal,Carga_Rua,"
                "Carga_Policia,Carga_Morada,Carga_Localidade,Carga_Distrito,Carga_Pais FROM Armazens WHERE Codigo=?");
    sqlite3_stmt *m_encomenda = prepara("SELECT NumEncomenda FROM MovProduto WHERE Tipo=? AND Numero=? AND Ano=? "
                                        "AND NumEncomenda<>? ORDER BY NumRegisto LIMIT 1");
    sqlite3_stmt *m_entidade =
        prepara("SELECT CodPost,Rua,Policia,Morada,Local,Distrito,Pais,Descricao FROM Clientes WHERE Codigo=?");
    sqlite3_stmt *m_expedicao =
        prepara("SELECT Expedicao FROM MovCliente WHERE Codigo=? AND Expedicao<>? ORDER BY NumRegisto DESC LIMIT 1");
    sqlite3_stmt *m_postal = prepara("SELECT Codigo,Descricao FROM TabPostal WHERE Codigo=?");
    sqlite3_stmt *m_pais = prepara("SELECT Codigo,Descricao FROM TabPais WHERE Codigo=?");
    sqlite3_stmt *m_expedicaoDescricao = prepara("SELECT Descricao FROM TabExpedicoes WHERE Codigo=?");
    sqlite3_stmt *m_outrasMoradas =
        prepara("SELECT count(NumRegisto) FROM ClientesMoradas WHERE Cliente=? AND TipoMorada=?");
    sqlite3_stmt *m_insere = prepara(
        "INSERT INTO DadosTransporte (Tipo,Numero,Ano,Terceiro,CliFor,Data_Inicio,Hora_Inicio,Data_Fim,Hora_Fim,"
        "Carga_EntregaID,Carga_Armazem,Carga_ArmazemDescricao,Carga_Localizacao,Carga_CodPostal,Carga_Rua,"
        "Carga_Policia,Carga_Morada,Carga_Localidade,Carga_Distrito,Carga_Pais,Descarga_EntregaID,Descarga_Armazem,"
        "Descarga_ArmazemDescricao,Descarga_Localizacao,Descarga_CodPostal,Descarga_Rua,Descarga_Policia,"
        "Descarga_Morada,Descarga_Localidade,Descarga_Distrito,Descarga_Pais,Saft_Afecta,Data_Recepcao,Data_Entrega) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    sqlite3_stmt *m_cae = prepara("SELECT CAEEmpresa FROM ParamGeral");
    sqlite3_stmt *m_actualiza = prepara("UPDATE MovCliente SET Carga=?,Descarga=?,Matricula=?,Expedicao=?,"
                                        "CAEEmpresa=? WHERE Tipo=? AND Numero=? AND Ano=?");
};

// What a registration left: the row but its own number and the document's,
// and the header's transport columns.
QStringList registado(sqlite3 *db, int guia)
{
    QStringList r;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT d.*,m.Carga,m.Descarga,m.Matricula,m.Expedicao,m.CAEEmpresa FROM DadosTransporte d "
                       "JOIN MovCliente m ON m.Tipo=d.Tipo AND m.Numero=d.Numero AND m.Ano=d.Ano WHERE d.Tipo='GTS' "
                       "AND d.Numero=?",
                       -1, &st, nullptr);
    const QByteArray n = numero(guia + 1).toUtf8();
    sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_STATIC);
    int linhas = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++linhas;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const QString nome = QString::fromUtf8(sqlite3_column_name(st, c));
            if (nome == QLatin1String("NumRegisto") || nome == QLatin1String("Numero"))
                continue;
            const auto *t = sqlite3_column_text(st, c);
            r << nome + u'=' + (t ? QString::fromUtf8(reinterpret_cast<const char *>(t)) : QStringLiteral("NULL"));
        }
    }
    sqlite3_finalize(st);
    r << QStringLiteral("rows=%1").arg(linhas);
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    auto engine = wd::bench::createCompany(dir.path());
    preenche(*engine);
    wd::ado::Engines::registerEngine(wd::bench::benchServer, engine);
    const QString ligacao =
        QStringLiteral("Provider=SQLOLEDB;Data Source=BENCH;Initial Catalog=Pravenor0001;User ID=sa;Password=x");
    wd::gConnEmpresa().Open(ligacao);
    wd::gUtilizador() = QStringLiteral("01");
    wd::actualizaTabelasPrograma(wd::gConnEmpresa());
    wd::bench::AnswerAtOnce answerer;
    wd::forms::PromptService::instance().setAnswerer(&answerer);
    wd::fiscal::defineGerarControloDocumento(
        [](bool, wd::ado::Connection &, QString &, QString &, const QString &, bool) { return QStringLiteral("CTRL"); });

    // The guide's posting connection, and the reference's own on the same file.
    wd::ado::Connection conn;
    conn.Open(ligacao);
    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openCompanyFile(dir.path(), context);
    int estado = 0;
    {
        Referencia ref(direct);
        // Ours registers the first half of the guides, the reference the other.
        int nossa = 0;
        int dela = guias / 2;
        const auto ours = [&] {
            wd::fiscal::frmDadosTransporte::Abrir(conn, QStringLiteral("GTS"), numero(++nossa), QStringLiteral("2024"),
                                                  true, false, QString(), false, QString(), false,
                                                  wd::ado::Connection(), QString(), QString(), QString(), QString(),
                                                  QString(), QString());
        };
        const auto reference = [&] {
            ref.regista(QStringLiteral("GTS"), numero(++dela), QStringLiteral("2024"));
        };
        // The first guide and its twin, compared before timing.
        ours();
        reference();
        const QStringList primeira = registado(direct, 0), gemea = registado(direct, guias / 2);
        if (primeira != gemea || !primeira.contains(QStringLiteral("rows=1"))) {
            std::fprintf(stderr, "different registrations of the first guide and its twin:\n%s\n%s\n",
                         qPrintable(primeira.join(u'|')), qPrintable(gemea.join(u'|')));
            estado = 1;
        } else {
            constexpr int runs = guias / 2 - 2; // and the warm-up
            wd::bench::compare("transport.silent_save", runs, ours, reference,
                               "headers=" + std::to_string(clientes * porCliente)
                                   + " reference=sqlite_prepared_each_row_read_once");
        }
        // Both wrote the same: each guide of ours against its twin, customer 3
        // and 13 with a shipping mode. Fewer runs (WD_BENCH_RUNS) register fewer.
        if (dela - guias / 2 != nossa) {
            std::fprintf(stderr, "ours registered %d guides, the reference %d\n", nossa, dela - guias / 2);
            estado = 1;
        }
        for (int g = 0; g < nossa; ++g) {
            const QStringList a = registado(direct, g);
            const QStringList b = registado(direct, g + guias / 2);
            if (a != b || !a.contains(QStringLiteral("rows=1"))) {
                std::fprintf(stderr, "different registrations of guides %d and %d:\n%s\n%s\n", g + 1, g + 1 + guias / 2,
                             qPrintable(a.join(u'|')), qPrintable(b.join(u'|')));
                estado = 1;
            }
        }
    }
    sqlite3_close(direct);

    wd::forms::FormRegistry::instance().clear();
    wd::forms::PromptService::instance().setAnswerer(nullptr);
    conn.Close();
    wd::gConnEmpresa().Close();
    wd::ado::Engines::unregisterEngine(wd::bench::benchServer);
    return estado;
}
