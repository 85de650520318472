// The reflection of 1,000 documents to the journal: each a quiet ShowIns of
// the reflection form on a template of ten branches, two of them with a VAT
// row (twelve journal lines), each document its own amount, then the writer,
// whose procedure inserts each line and whose update sets its RefIntData, one
// transaction a document; against the same final MovDiario rows inserted by
// one prepared INSERT and set by one prepared UPDATE each, through the same
// database API in the same transactions. Both sides are checked to leave the
// same rows first.

#include "bench_company.h"
#include "bench_util.h"

#include "accounting/form/frm_tab_template_reflexao_processa.h"
#include "accounting/journal/integracao_na_contabilidade.h"
#include "accounting/journal/relogio_reflexao.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "platform/db/ado/command.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/form_registry.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int documents = 1000;
const QString kContab = QStringLiteral("Contab0001");

// Ten branches of account 62.1.1: general, analytic and budget lines, two
// VAT branches, a level-balancing row, a recapitulation; every level balanced.
const char *const templateRows[] = {
    "('6211',0,'\\6211\\01','\\6211','22.1.1','2211',100,0,1,'I','','','','Cliente',1,0,1)",
    "('6211',0,'\\6211\\02','\\6211','62.1.1.1','62111',60,0,0,'O','','N23','24.3.2.1','Serviços',1,0,1)",
    "('6211',0,'\\6211\\03','\\6211','62.1.1.2','62112',40,0,0,'O','','N06','24.3.2.2','Material',1,0,1)",
    "('6211',0,'\\6211\\04','\\6211','9.1.1','911',33.33,0,0,'O','','','','Oficina',0,0,1)",
    "('6211',0,'\\6211\\05','\\6211','9.1.2','912',33.33,0,0,'O','','','','Loja',0,0,1)",
    "('6211',0,'\\6211\\06','\\6211','9.1.3','913',33.34,0,0,'O','','','','Armazém',0,0,1)",
    "('6211',0,'\\6211\\07','\\6211','9.9','99',100,2,0,'I','','','','Reflexão',0,0,1)",
    "('6211',0,'\\6211\\08','\\6211','01.1','011',100,0,0,'O','00009','','','Orçamento',0,0,0)",
    "('6211',0,'\\6211\\09','\\6211','02.1','021',100,3,0,'I','00009','','','Orçamento',0,0,0)",
    "('6211',0,'\\6211\\10','\\6211','21.9','219',0,0,0,'O','','','','Acerto',0,1,1)",
};

void exec(wd::ado::Connection conn, const QString &sql)
{
    conn.Execute(sql, nullptr, wd::ado::adExecuteNoRecords);
}

// Each document its own amount, as a day's invoices are: what a list or a
// writer keeps of one document's texts is not handed to the next for free.
// Steps of 108.65, whose 60% and 40% part with their VAT (23% and 6%
// included) to the cent, leave every document's rounding as balanced as
// 1,230.00's: the template's general level has no balancing row.
wd::Currency documentAmount(int document)
{
    return wd::Currency::fromScaled(12300000 + qint64(document) * 1086500);
}

QString connectionText(const QString &database)
{
    return QStringLiteral("Provider=SQLOLEDB;Data Source=BENCH;Initial Catalog=") + database;
}

// The journal's rows without their identity, in order.
QList<QStringList> journal(wd::ado::Connection conn)
{
    wd::ado::Recordset rs = conn.Execute(QStringLiteral("select * from MovDiario order by NumRegisto"));
    QList<QStringList> out;
    while (!rs.Eof()) {
        QStringList row;
        for (int i = 0; i < rs.Fields().Count(); ++i)
            if (rs(i).Name().compare(QLatin1String("NumRegisto"), Qt::CaseInsensitive) != 0)
                row << rs(i).Value().toStringOrEmpty();
        out << row;
        rs.MoveNext();
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    auto engine = wd::bench::createCompany(dir.path());
    engine->createDatabase(wd::bench::benchServer, kContab);
    {
        auto s = engine->createSession();
        wd::db::ConnectionParams p;
        p.server = wd::bench::benchServer;
        p.database = kContab;
        s->open(p);
        wd::db::runSchemaScripts(*s, QStringLiteral("accounting"));
    }
    wd::accounting::registerInsertMovDiario(*engine);
    wd::ado::Engines::registerEngine(wd::bench::benchServer, engine);

    wd::gUtilizador() = QStringLiteral("01");
    wd::gConnEmpresa().Open(connectionText(wd::bench::benchDatabase));
    wd::ado::Connection contab;
    contab.Open(connectionText(kContab));
    auto &p = wd::parametrosGerais();
    p.gDecimaisReflexao = wd::DecimaisReflexao{2, 2};
    p.gOpcoesSinalRecap = QStringLiteral("0:Não Afecta;1:Soma;-1:Subtrai;");
    p.gCasasDecimais = 2;
    wd::accounting::defineRelogioReflexao([] { return QDateTime(QDate(2024, 3, 6), QTime(10, 20, 30)); });
    exec(wd::gConnEmpresa(), QStringLiteral("insert into Actualiza (Versao) values ('000400000249')"));
    for (const char *row : templateRows)
        exec(contab, QStringLiteral("insert into templatesreflexaoramos (contaprincipalsp, tipo, path, pathrelative, "
                                    "contacp, contasp, percreflex, acerto1, SinalRecap, afecta, diario, codiva, "
                                    "contaiva, descricao, DescritivoPrincipal, NaoSomaPai, podealterar) values ")
                         + QString::fromUtf8(row));
    for (const char *sql :
         {"insert into CodigosIVA (Codigo, codiva) values ('N23', 'T23'), ('N06', 'T06')",
          "insert into taxasiva (codigo, taxa, incluido, combustiveis, ValImposto) values ('T23', 23, 1, 0, 0), "
          "('T06', 6, 1, 0, 0)",
          "insert into Contas (ContaCP, ContaSP, Titulo, Tipo, contribuinte) values ('22.1.1', '2211', 'Cliente', "
          "'M', '501964843')"})
        exec(contab, QString::fromLatin1(sql));

    bool failed = false;
    const auto ours = [&] {
        for (int i = 0; i < documents && !failed; ++i) {
            auto &form = wd::forms::global<wd::accounting::frmTabTemplateReflexaoProcessa>();
            form.ShowIns(contab, QStringLiteral("62.1.1"), QStringLiteral("D"), documentAmount(i),
                         QStringLiteral("2024-03-05"), QStringLiteral("00001"),
                         QStringLiteral("Factura %1 do cliente").arg(i), QStringLiteral("FT 2024/%1").arg(i), true,
                         qint16(1), QStringLiteral("Observação"), QString(), QStringLiteral("FTC"),
                         QStringLiteral("2024-03-04"));
            if (!form.GravaLancamentosRefletidos(false) || form.Refletiu() != 3) {
                std::fprintf(stderr, "document %d not written\n", i);
                failed = true;
            }
            form.unload();
            // As the caller's event loop does between documents: the
            // unloaded form goes, and what its widgets queued runs.
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };

    // Every document's final rows, from a run of ours, as the reference inserts them.
    ours();
    if (failed)
        return 1;
    const QList<QStringList> expected = journal(wd::gConnEmpresa());
    QStringList columns;
    {
        wd::ado::Recordset rs =
            wd::gConnEmpresa().Execute(QStringLiteral("select top 1 * from MovDiario order by NumRegisto"));
        for (int i = 0; i < rs.Fields().Count(); ++i)
            if (rs(i).Name().compare(QLatin1String("NumRegisto"), Qt::CaseInsensitive) != 0
                && rs(i).Name().compare(QLatin1String("RefIntData"), Qt::CaseInsensitive) != 0)
                columns << rs(i).Name();
    }
    QList<QList<wd::Variant>> lines;
    {
        wd::ado::Recordset rs = wd::gConnEmpresa().Execute(QStringLiteral("select ") + columns.join(u',')
                                                           + QStringLiteral(" from MovDiario order by NumRegisto"));
        while (!rs.Eof()) {
            QList<wd::Variant> v;
            for (int i = 0; i < rs.Fields().Count(); ++i)
                v << rs(i).Value();
            lines << v;
            rs.MoveNext();
        }
    }
    constexpr int linesPerDocument = 12;
    if (lines.size() != documents * linesPerDocument) {
        std::fprintf(stderr, "ours wrote %d journal lines\n", int(lines.size()));
        return 1;
    }
    QString marks = QStringLiteral("?");
    for (int i = 1; i < columns.size(); ++i)
        marks += QStringLiteral(",?");
    const QString insert = QStringLiteral("insert into MovDiario (") + columns.join(u',') + QStringLiteral(") values (")
                           + marks + u')';
    // Each column bound in the type of the value it holds.
    QList<wd::ado::DataTypeEnum> types;
    for (const wd::Variant &v : lines.front()) {
        switch (v.type()) {
        case wd::Variant::Type::Integer:
        case wd::Variant::Type::Long: types << wd::ado::adInteger; break;
        case wd::Variant::Type::Currency: types << wd::ado::adCurrency; break;
        case wd::Variant::Type::Date: types << wd::ado::adDBTimeStamp; break;
        case wd::Variant::Type::Decimal: types << wd::ado::adNumeric; break;
        default: types << wd::ado::adVarWChar;
        }
    }
    // The reference: one INSERT and one UPDATE, each prepared once and bound
    // again for every line.
    const auto reference = [&] {
        wd::ado::Connection &conn = wd::gConnEmpresa();
        wd::ado::Command insertLine;
        insertLine.setActiveConnection(conn);
        insertLine.setCommandText(insert);
        for (wd::ado::DataTypeEnum type : types)
            insertLine.Parameters().Append(insertLine.CreateParameter({}, type, wd::ado::adParamInput, 4000));
        wd::ado::Command updateLine;
        updateLine.setActiveConnection(conn);
        updateLine.setCommandText(QStringLiteral("update MovDiario set RefIntData=? where NumRegisto=SCOPE_IDENTITY()"));
        updateLine.Parameters().Append(
            updateLine.CreateParameter({}, wd::ado::adVarWChar, wd::ado::adParamInput, 50, QString()));
        for (int i = 0; i < documents; ++i) {
            conn.BeginTrans();
            for (int line = i * linesPerDocument; line < (i + 1) * linesPerDocument; ++line) {
                const QList<wd::Variant> &v = lines[line];
                for (int c = 0; c < v.size(); ++c)
                    insertLine.Parameters(c).setValue(v[c]);
                insertLine.Execute(nullptr, wd::ado::adExecuteNoRecords);
                updateLine.Execute(nullptr, wd::ado::adExecuteNoRecords);
            }
            conn.CommitTrans();
        }
    };
    exec(wd::gConnEmpresa(), QStringLiteral("delete from MovDiario"));
    reference();
    if (journal(wd::gConnEmpresa()) != expected) {
        std::fprintf(stderr, "the reference's rows differ from ours\n");
        return 1;
    }
    const auto clear = [&] { exec(wd::gConnEmpresa(), QStringLiteral("delete from MovDiario")); };
    wd::bench::compare("reflection.journal", 5, [&] { clear(); ours(); }, [&] { clear(); reference(); },
                       "documents=1000 lines=12000");
    return failed ? 1 : 0;
}
