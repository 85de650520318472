// The backup window's information: the database's tables and size, the
// history of backups and restores, and its listing.

#include "backup/window/frm_segurancas.h"

#include "core/ediv/ediv.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/list_view.h"
#include "platform/forms/run_time.h"
#include "platform/runtime/format.h"
#include "printing/device/c_printer.h"
#include "printing/device/step_errors.h"
#include "printing/jobs/impressoes.h"
#include "rules/ravo/ravo.h"
#include "ui/controls/control_clock.h"

#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace wd::backup {

namespace frm_segurancas_historico {
namespace {

// Pages of 8 KB as whole megabytes, a half to the even neighbour.
qint64 megabytes(qint64 paginas)
{
    // 320 pages are 2560 KB, 2 MB and exactly a half over, and stay 2 because 2 is even; 448 pages
    // are 3584 KB, 3 and a half, and become 4; 321 pages leave 520 KB over, more than a half, and
    // become 3.
    const qint64 kb = paginas * 8;
    qint64 mb = kb / 1024;
    const qint64 resto = kb % 1024;
    if (resto * 2 > 1024 || (resto * 2 == 1024 && mb % 2 == 1))
        ++mb;
    return mb;
}

} // namespace
} // namespace frm_segurancas_historico

int frmSegurancas::contaTabelas()
{
    ado::Recordset rs;
    rs.Open(QStringLiteral("select * from sysobjects where xtype='u' order by name"), gConnEmpresa(),
            ado::adOpenForwardOnly, ado::adLockReadOnly);
    int conta = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        // Upper case makes the prefix test ignore case: "Lock_A" is left out, while "BLOCK"
        // counts, since only the start of the name matters. These are the prefixes the backup
        // itself leaves out.
        const QString nome = rs(QStringLiteral("name")).Value().toStringOrEmpty().toUpper();
        if (!nome.startsWith(QLatin1String("LOCK")) && !nome.startsWith(QLatin1String("TRANSA")))
            ++conta;
    }
    rs.Close();
    return conta;
}

void frmSegurancas::ActualizaDados()
{
    using namespace frm_segurancas_historico;
    ado::Connection &conn = gConnEmpresa();
    if (conn.ConnectionString().isEmpty() || conn.State() != ado::adStateOpen)
        return;
    // The first failure ends the refresh where it happened.
    try {
        {
            // The hourglass lasts to the end of this block, so it covers the counting and the size
            // but not the loading of the history, and an exception ends it too.
            forms::SavedMousePointer ampulheta(forms::MousePointer::Hourglass);
            m_totalTabelas = contaTabelas();
            ado::Recordset rs;
            // sysfiles has one row for each file of the database, the log included, with its size
            // in pages of 8 KB; the sum is turned into megabytes for the label.
            rs.Open(QStringLiteral("Select Size from sysfiles With (NoLock) "), conn, ado::adOpenForwardOnly,
                    ado::adLockReadOnly);
            qint64 paginas = 0;
            for (; !rs.Eof(); rs.MoveNext())
                paginas += qint64(rs(QStringLiteral("Size")).Value().toDouble());
            rs.Close();
            lblSegura_Info->setText(QStringLiteral("Total de Tabelas: ") + QString::number(m_totalTabelas)
                                    + QStringLiteral("\nTamanho da Base de Dados: ") + QString::number(megabytes(paginas))
                                    + QStringLiteral(" Mb"));
        }
        lblSegura_Info->repaint();
        forms::doEvents();
        const double dias = rt::val(txtDias->text());
        // Part of a day counts as a whole one, so 1.5 goes back 2 days. The start date is
        // included: on 10 March, 7 days begin at 3 March and cover eight dates with today.
        const QString desde = ui::controlsToday().addDays(-qint64(std::ceil(dias))).toString(QStringLiteral("yyyy-MM-dd"));
        Ravo &ravo = gRavo();
        lvwHistorico->clearItems();
        ado::Recordset rs;
        // The outer join keeps entries whose user is not in Utilizador, with an empty login.
        // Newest entries come first, and the listing prints them in that same order.
        rs.Open(QStringLiteral("Select Log_DB.*,UtilizadorLogin=IsNull(Utilizador.Login,'') from Log_DB With (NoLock) "
                               "Left outer Join Utilizador on Utilizador.Codigo=Log_DB.Utilizador ")
                    + QStringLiteral(" Where Log_DB.Data>=") + db::sqlQuote(desde)
                    + QStringLiteral(" order by Log_DB.Data DESC,Log_DB.Hora DESC"),
                conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
        for (; !rs.Eof(); rs.MoveNext()) {
            // The fields of this entry are all put on the line number returned here, by column
            // keys that must match kColunasHistorico.
            const long linha = ravo.lvw_AddLinha(*lvwHistorico);
            const auto poe = [&](const char *campo, const QString &valor) {
                ravo.lvw_PutValue(*lvwHistorico, linha, QString::fromLatin1(campo), valor);
            };
            const auto valor = [&](const char *campo) { return rs(QString::fromLatin1(campo)).Value().toStringOrEmpty(); };
            poe("accao", valor("Accao"));
            poe("data", gEDiv().GData(valor("Data")));
            poe("hora", valor("Hora"));
            poe("Utilizador", valor("Utilizador"));
            poe("UtilizadorLogin", valor("UtilizadorLogin"));
            poe("Posto", valor("Posto"));
            poe("ficheiro", valor("Ficheiro"));
        }
        rs.Close();
        // The specification's widths cut a date in this font.
        lvwHistorico->growColumnsToContents();
        // An empty history has no first line to select.
        if (lvwHistorico->itemCount() > 0)
            ravo.lvw_SelectLinha(*lvwHistorico, 1);
    } catch (const std::exception &) {
    }
}

void frmSegurancas::txtDias_LostFocus()
{
    const double dias = rt::val(txtDias->text());
    // Anything below 1, zero and negative numbers included, becomes 1. The field must be rewritten
    // before the refresh, which reads the number from it again.
    txtDias->setText(dias < 1 ? QStringLiteral("1") : Variant(dias).toString());
    ActualizaDados();
}

// Needs m_printer already made and started, as cmdImprimir_Click does before the first page. The
// heading takes the page down to 36; the rows start at 40.
void frmSegurancas::Cab()
{
    printing::cPrinter &p = *m_printer;
    printing::runStep([&] { p.PFont(QStringLiteral("Times New Roman"), 18.0, true); });
    printing::runStep([&] { p.L(gNomeEmpresa2(), 8, 10); });
    printing::runStep([&] { p.PFont({}, 12.0); });
    printing::runStep([&] { p.L(QStringLiteral("Histórico de Seguranças / Reposições"), 19, 10); });
    printing::runStep([&] { p.PFont({}, 10.0, true); });
    printing::runStep([&] { p.pLine(30, 10, 30, 190, 1); });
    // These positions are repeated as the cells' positions in cmdImprimir_Click and must be
    // changed together with them, or the headings no longer stand over their columns.
    const struct {
        const char *texto;
        double x;
    } cabecalhos[] = {{"Acção", 10}, {"Data", 26}, {"Hora", 45}, {"Utilizador", 56}, {"Posto", 76}, {"Ficheiro", 106}};
    for (const auto &c : cabecalhos)
        printing::runStep([&] { p.L(QString::fromUtf8(c.texto), 35, c.x); });
    printing::runStep([&] { p.pLine(36, 10, 36, 190, 1); });
    printing::runStep([&] { p.PFont({}, 10.0, false); });
}

void frmSegurancas::cmdImprimir_Click()
{
    if (lvwHistorico->itemCount() == 0)
        return;
    const qint16 escolha = gEDiv().Alert(QStringLiteral("Tipo de Listagem?"),
                                         {Variant(QStringLiteral("Para o Ecran")), Variant(QStringLiteral("Para a Impressora"))});
    // Any other answer ends here, before a printer object exists.
    if (escolha != 1 && escolha != 2)
        return;
    QString onde = escolha == 1 ? QStringLiteral("S") : QStringLiteral("P");
    m_printer = std::make_unique<printing::cPrinter>();
    // Lets the printer go on every way out, an exception included. As it acts when the function
    // ends, m_printer is still there for Cab and for the final Show.
    struct Solta {
        std::unique_ptr<printing::cPrinter> &printer;
        ~Solta() { printer.reset(); }
    } solta{m_printer};
    printing::cPrinter &p = *m_printer;
    const auto rodape = [&] {
        printing::runStep([&] { printing::ImprimeCabecalhoListagem(p, 190, 10, QString(), QString()); });
    };
    if (p.init(nullptr, caption(), 1, onde) >= 0) {
        Cab();
        double y = 40;
        Ravo &ravo = gRavo();
        bool cancelado = false;
        for (int linha = 1; linha <= lvwHistorico->itemCount(); ++linha) {
            bool continua = true;
            printing::runStep([&] { continua = p.Wait(); });
            if (!continua) {
                cancelado = true;
                p.Abort();
                break;
            }
            // Rows go from 40 to 196 in steps of 4, which makes 40 to a page; the 41st finds y at
            // 200 and starts a new one. The footer must come before the page change to land on the
            // page just filled, and the heading after it.
            if (y >= 200) {
                rodape();
                printing::runStep([&] { p.PNP(); });
                Cab();
                y = 40;
            }
            const auto celula = [&](const char *campo) { return ravo.lvw_GetValue(*lvwHistorico, linha, QString::fromLatin1(campo)); };
            printing::runStep([&] { p.PFont({}, 8.0, false); });
            printing::runStep([&] { p.L(celula("accao"), y, 10); });
            printing::runStep([&] { p.L(celula("data"), y, 26); });
            printing::runStep([&] { p.L(celula("hora"), y, 45); });
            // The last number keeps a long text inside its column: 56 and 20 reach 76, where Posto
            // begins, 76 and 30 reach 106, and 106 and 84 end at 190 with the heading's lines.
            printing::runStep([&] { p.L(celula("UtilizadorLogin"), y, 56, 20); });
            printing::runStep([&] { p.L(celula("Posto"), y, 76, 30); });
            printing::runStep([&] { p.L(celula("ficheiro").left(500), y, 106, 84); });
            y += 4;
        }
        // The page changes print the footers of the full pages, so the last page still needs its
        // own; a cancelled listing has already been aborted and gets none.
        if (!cancelado)
            rodape();
    } else {
        p.Abort();
    }
    // Reached on each outcome once the printer was made: a finished listing, a cancelled one and a
    // failed init.
    printing::runStep([&] { p.Show(true, 4, true); });
}

} // namespace wd::backup
