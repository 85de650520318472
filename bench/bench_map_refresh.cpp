// A full refresh of the occurrence map: 1,000 occurrences at 1,000 poles, the
// join query over the database API and the T-SQL layer, one technician read
// per row, the marker texts, the old markers taken off and the new ones put
// on, and the map window repainted; against the same query and technician
// read as prepared, bound statements straight on the SQLite file, the same
// texts kept in a plain table and 1,000 dots drawn by QPainter on an image
// of the window's size.

#include "bench_company.h"
#include "bench_sqlite.h"
#include "bench_util.h"

#include "core/schema/program_tables.h"
#include "core/session/session_state.h"
#include "platform/components/map/janela_mapa.h"
#include "platform/components/map/mapa_componente.h"
#include "platform/components/map/projeccao_mercator.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/form_registry.h"
#include "service/map/frm_mapas.h"
#include "ui/controls/edatas.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWindow>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Each occurrence gets a pole of its own, so this is also the number of markers both sides must
// reach; main stops if either gives another count.
constexpr int ocorrencias = 1000;

// Counts the paint events a widget receives.
class ContaPinturas : public QObject {
public:
    int pinturas = 0;

protected:
    // The base class returns false, so a counted paint event still goes on to the window.
    bool eventFilter(QObject *observado, QEvent *evento) override
    {
        if (evento->type() == QEvent::Paint)
            ++pinturas;
        return QObject::eventFilter(observado, evento);
    }
};

// One row of the plain table: tag holds the process number, and estado is "G" for a concluded
// occurrence or "R" for an open one, which later picks the colour of the dot.
struct Marcador {
    double lat = 0, lng = 0;
    QString texto, tag, estado;
};

QString texto(sqlite3_stmt *s, int col)
{
    // The text is fetched before its byte count, so the count is that of the UTF-8 form. A NULL
    // column gives a null QString.
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(s, col));
    return t ? QString::fromUtf8(t, sqlite3_column_bytes(s, col)) : QString();
}

// Cuts by position, so it needs "yyyy-mm-dd": "2024-03-10" gives "10", "03" and "2024", joined as
// "10-03-2024".
QString gData(const QString &ymd) { return ymd.mid(8, 2) + QLatin1Char('-') + ymd.mid(5, 2) + QLatin1Char('-') + ymd.left(4); }

// The reference: the query and one technician read per row as prepared
// statements, the texts in a plain table, the dots drawn in Mercator.
int reference(sqlite3_stmt *query, sqlite3_stmt *tecnico, std::vector<Marcador> &marcadores, QImage &imagem)
{
    marcadores.clear();
    // A statement that has been stepped must be reset before it takes new bindings; without this
    // the second run could not bind its dates.
    sqlite3_reset(query);
    sqlite3_bind_text(query, 1, "2024-01-01", -1, SQLITE_STATIC);
    sqlite3_bind_text(query, 2, "2024-12-31", -1, SQLITE_STATIC);
    const QString crlf = QStringLiteral("\r\n");
    while (sqlite3_step(query) == SQLITE_ROW) {
        // Rows past the limit are stepped through but not kept, so the query is still read to its
        // end.
        if (marcadores.size() >= size_t(wd::service::MaximoMarcadores))
            continue;
        // This part ends with a line break and each later part begins with one, which leaves an
        // empty line after the pole.
        QString t = texto(query, 9) + crlf + QStringLiteral("Polo: ") + texto(query, 6) + crlf;
        // A NULL technician adds no line at all, while a code without a row in TabTecnicos adds
        // the label with nothing after it.
        if (sqlite3_column_type(query, 1) != SQLITE_NULL) {
            sqlite3_reset(tecnico);
            // The code belongs to the current row of query, so SQLite is told to keep its own copy
            // instead of the pointer.
            sqlite3_bind_text(tecnico, 1, reinterpret_cast<const char *>(sqlite3_column_text(query, 1)),
                              sqlite3_column_bytes(query, 1), SQLITE_TRANSIENT);
            t += crlf + QString::fromUtf8("Técnico: ") + (sqlite3_step(tecnico) == SQLITE_ROW ? texto(tecnico, 0) : QString());
        }
        if (sqlite3_column_type(query, 2) != SQLITE_NULL)
            t += crlf + QStringLiteral("Registado em: ") + gData(texto(query, 2)) + QStringLiteral("  ") + texto(query, 3);
        const QString conclusao = texto(query, 4);
        if (!conclusao.trimmed().isEmpty())
            t += crlf + QString::fromUtf8("Concluído em: ") + gData(conclusao) + QStringLiteral("  ") + texto(query, 5);
        marcadores.push_back({sqlite3_column_double(query, 7), sqlite3_column_double(query, 8), t, texto(query, 0),
                              conclusao.isEmpty() ? QStringLiteral("R") : QStringLiteral("G")});
    }
    QPainter p(&imagem);
    p.fillRect(imagem.rect(), QColor(0xE8, 0xEE, 0xF2));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    const QPointF centro = wd::components::mundoDePosicao(38.5, -9, 7);
    // The world position of the image's top left corner. Subtracting it from a marker's world
    // position gives image pixels, and puts 38.5, -9 in the middle.
    const QPointF origem = centro - QPointF(imagem.width() / 2.0, imagem.height() / 2.0);
    for (const Marcador &m : marcadores) {
        p.setBrush(m.estado == QLatin1String("G") ? QColor(0x20, 0xA0, 0x30) : QColor(0xD0, 0x20, 0x20));
        p.drawEllipse(wd::components::mundoDePosicao(m.lat, m.lng, 7) - origem, 6.0, 6.0);
    }
    return int(marcadores.size());
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform while QApplication is being built, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    auto engine = wd::bench::createCompany(dir.path());
    wd::ado::Engines::registerEngine(wd::bench::benchServer, engine);
    wd::ado::Connection &conn = wd::gConnEmpresa();
    conn.Open(QStringLiteral("Provider=SQLOLEDB;Data Source=BENCH;Initial Catalog=Pravenor0001;User ID=sa;Password=x"));
    wd::gUtilizador() = QStringLiteral("01");
    wd::actualizaTabelasPrograma(conn);
    // The 2,021 inserts share one transaction; otherwise each would be committed by itself. The
    // commit must also come before the direct connection reads the file.
    conn.BeginTrans();
    conn.Execute(QStringLiteral("insert into Clientes (Codigo,Descricao) values ('C1','Cliente Um')"));
    // Only T0 to T19 get a row, while the occurrences below run through T0 to T24, so some
    // technician reads find nothing.
    for (int i = 0; i < 20; ++i)
        conn.Execute(QStringLiteral("insert into TabTecnicos (Codigo,Descricao) values ('T%1','Técnico %1')").arg(i));
    for (int i = 0; i < ocorrencias; ++i) {
        const QString polo = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
        // Poles lie on a grid of 40 latitudes by 25 longitudes: i=85 gives 37.5000 and -9.3000. No
        // two share a position, so ordering by latitude and longitude leaves no ties.
        conn.Execute(QStringLiteral("insert into TabPolos (Codigo,Descricao,Latitude,Longitude) values "
                                    "('%1','Pólo %1','%2','%3')")
                         .arg(polo)
                         .arg(37.0 + (i % 40) * 0.1, 0, 'f', 4)
                         .arg(-9.5 + (i / 40) * 0.1, 0, 'f', 4));
        // For i=21 the technician is NULL (21 % 7 is 0), the registration date is 2024-10-10 and
        // the occurrence is concluded (21 % 3 is 0).
        conn.Execute(QStringLiteral("insert into MovOcorrencias (NumProcesso,Cliente,Polo,Tecnico,DataRegisto,HoraRegisto,"
                                    "DataConclusao,HoraConclusao) values ('%1','C1','%2',%3,'2024-%4-10','09:15',%5,'17:40')")
                         .arg(i, 10, 10, QLatin1Char('0'))
                         .arg(polo)
                         .arg(i % 7 == 0 ? QStringLiteral("NULL") : QStringLiteral("'T%1'").arg(i % 25))
                         .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                         .arg(i % 3 == 0 ? QStringLiteral("'2024-12-20'") : QStringLiteral("''")));
    }
    conn.CommitTrans();

    wd::components::registaMapaComponente();
    auto &form = wd::forms::global<wd::service::frmMapas>();
    form.showForm();
    // The same year that reference() binds as its two dates; both ranges must change together.
    form.findChild<wd::ui::EDatas *>(QStringLiteral("edatDataInicial"))->setConteudo(QStringLiteral("01-01-2024"));
    form.findChild<wd::ui::EDatas *>(QStringLiteral("edatDataFinal"))->setConteudo(QStringLiteral("31-12-2024"));
    form.AbrirMapa();
    wd::components::JanelaMapa *janela = form.Mapas() ? form.Mapas()->janela() : nullptr;
    if (!janela || form.Mapas()->marcadores().size() != ocorrencias) {
        std::fprintf(stderr, "the map did not open with %d markers\n", ocorrencias);
        return 1;
    }
    // A window paints only once the platform has exposed it.
    for (int i = 0; i < 200 && !(janela->windowHandle() && janela->windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ContaPinturas contador;
    // Installed after the wait for exposure, so the paints of opening the map are not counted.
    janela->installEventFilter(&contador);
    auto ours = [&] {
        // The repaint that follows paints before it returns, where update() would only queue the
        // work and leave it out of the measured time.
        form.ActualizaMapa(false);
        janela->repaint();
    };
    ours();
    // Exactly one paint proves that the measured refresh really draws the window, and draws it
    // once.
    if (contador.pinturas != 1) {
        std::fprintf(stderr, "the map window was not repainted (%d paints)\n", contador.pinturas);
        return 1;
    }

    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openDirect(dir.path() + QStringLiteral("/Pravenor0001.sqlite"), context);
    sqlite3_stmt *query = nullptr;
    sqlite3_stmt *tecnico = nullptr;
    // reference() reads these columns by number, from 0 for NumProcesso to 9 for the customer's
    // description, so a change of order here must be made there too.
    sqlite3_prepare_v2(direct,
                       "SELECT o.NumProcesso,o.Tecnico,o.DataRegisto,o.HoraRegisto,o.DataConclusao,o.HoraConclusao,"
                       "p.Descricao,p.Latitude,p.Longitude,c.Descricao FROM MovOcorrencias o "
                       "JOIN TabPolos p ON p.Codigo=o.Polo JOIN Clientes c ON c.Codigo=o.Cliente "
                       "WHERE o.NumRegisto>0 AND o.DataRegisto>=?1 AND o.DataRegisto<=?2 "
                       "AND p.Latitude<>'' AND p.Longitude<>'' ORDER BY p.Latitude,p.Longitude",
                       -1, &query, nullptr);
    sqlite3_prepare_v2(direct, "SELECT Descricao FROM TabTecnicos WHERE Codigo=?1", -1, &tecnico, nullptr);
    // A failed prepare leaves its statement null, so this one test covers both calls.
    if (!query || !tecnico) {
        std::fprintf(stderr, "reference: %s\n", sqlite3_errmsg(direct));
        return 1;
    }
    std::vector<Marcador> marcadores;
    QImage imagem(janela->size(), QImage::Format_ARGB32_Premultiplied);
    const int feitos = reference(query, tecnico, marcadores, imagem);
    // The count is tested first, so front() is not reached on an empty table.
    if (feitos != ocorrencias || marcadores.front().texto != form.Mapas()->marcadores().front().texto) {
        std::fprintf(stderr, "different answers: %d markers\n", feitos);
        return 1;
    }
    // Multiples of 7 below 1,000, with 0 among them, number 143, hence the extra 1: 1000 - 142 - 1
    // = 857 technician reads.
    wd::bench::compare("map.refresh_1000", 15, ours, [&] { reference(query, tecnico, marcadores, imagem); },
                       "occurrences=1000 technician_reads=" + std::to_string(ocorrencias - ocorrencias / 7 - 1));
    // SQLite refuses to close a connection that still has open statements, so both are finalized
    // first.
    sqlite3_finalize(query);
    sqlite3_finalize(tecnico);
    sqlite3_close(direct);
    form.unload();
    conn.Close();
    wd::ado::Engines::unregisterEngine(wd::bench::benchServer);
    return 0;
}
