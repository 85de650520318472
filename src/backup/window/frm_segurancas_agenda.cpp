// The schedule panel of the backup window: the week days, the option, the
// hour and the users of the one automatic-backup schedule in Log_DB_Agenda.

#include "backup/window/frm_segurancas.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/session/session_state.h"
#include "core/session/transaccao_empresa.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/list_view.h"
#include "platform/forms/run_time.h"
#include "rules/ravo/ravo.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace wd::backup {

namespace frm_segurancas_agenda {
namespace {

// The day boxes Segunda ... Domingo by the short names' numbers (Sunday 1).
constexpr int kDiaDaCaixa[7] = {2, 3, 4, 5, 6, 7, 1};

// The semicolon ends each name, so names can be joined into one text and each still be found whole
// by a search. Saving and loading both build the text here; a change of form would leave the days
// of schedules already saved unticked. caixa runs from 0 to 6: box 0 asks for day 2, box 6 for day
// 1.
QString diaDaCaixa(int caixa)
{
    return gEDiv().Dias(kDiaDaCaixa[caixa]) + u';';
}

} // namespace
} // namespace frm_segurancas_agenda

void frmSegurancas::carregaUtilizadores()
{
    Ravo &ravo = gRavo();
    // The codigo column has width 0: it is not for the user, but it is the key by which the
    // schedule's rows are matched to lines and saved.
    ravo.Cria_lvwLISTA(*lvwUtilizadores, QStringLiteral("Utilizador,3300,,,Login/Código,0,,,codigo/"));
    lvwUtilizadores->setCheckboxes(true);
    ravo.CarregaLVW_GERAL(*lvwUtilizadores, QStringLiteral("Select Login,Codigo from Utilizador With (NoLock) Order by Login"),
                          QString(), false, gConnEmpresa());
}

void frmSegurancas::cmdAgenda_Click()
{
    using namespace frm_segurancas_agenda;
    // The main panel stays disabled until cmdVoltar_Click, which also ends a successful save.
    fraGeral->setEnabled(false);
    fraAgenda->show();
    fraAgenda->raise();
    // Statements pass over their own failures; boxes ticked before stay.
    try {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select * from Log_DB_Agenda With (NoLock)"), gConnEmpresa(), ado::adOpenForwardOnly,
                ado::adLockReadOnly);
        // The table holds one row for each chosen user, with the days, option and hour repeated in
        // each. The first row is therefore enough for those fields, while every row is read for
        // its user.
        bool primeira = true;
        for (; !rs.Eof(); rs.MoveNext()) {
            if (primeira) {
                primeira = false;
                const QString dias = rs(QStringLiteral("Dias")).Value().toStringOrEmpty();
                for (int i = 0; i < 7; ++i)
                    if (dias.contains(diaDaCaixa(i)))
                        chkDias[i]->setChecked(true);
                const QString opcao = rs(QStringLiteral("Opcao")).Value().toStringOrEmpty();
                if (opcao.compare(QLatin1String("Entrada"), Qt::CaseInsensitive) == 0)
                    optEntradaPrograma->setChecked(true);
                if (opcao.compare(QLatin1String("Saida"), Qt::CaseInsensitive) == 0)
                    optSaidaPrograma->setChecked(true);
                txtHora->setText(rs(QStringLiteral("Hora")).Value().toStringOrEmpty());
            }
            const QString utilizador = rs(QStringLiteral("Utilizador")).Value().toStringOrEmpty();
            // The list's lines are numbered from 1. A saved code that matches no line ticks
            // nothing, and so is not written back by the next save.
            for (int linha = 1; linha <= lvwUtilizadores->itemCount(); ++linha)
                if (gRavo().lvw_GetValue(*lvwUtilizadores, linha, QStringLiteral("codigo")) == utilizador)
                    lvwUtilizadores->setChecked(linha, true);
        }
        rs.Close();
    } catch (const std::exception &) {
    }
    forms::doEvents();
    chkDias[0]->setFocus();
}

void frmSegurancas::cmdGravar_Click()
{
    using namespace frm_segurancas_agenda;
    QString dias;
    // The days are joined in the order of the boxes, Monday to Sunday; with none ticked, the saved
    // text is empty.
    for (int i = 0; i < 7; ++i)
        if (chkDias[i]->isChecked())
            dias += diaDaCaixa(i);
    // When neither option is chosen, the schedule is saved as "Saida".
    const QString opcao = optEntradaPrograma->isChecked() ? QStringLiteral("Entrada") : QStringLiteral("Saida");
    // The default goes into the field itself, because the field's text is what each row saves
    // below.
    if (txtHora->text().trimmed().isEmpty())
        txtHora->setText(QStringLiteral("00:00"));
    try {
        ado::Connection &conn = gConnEmpresa();
        // The transaction must begin before the delete, as the old rows are removed first and the
        // new ones added one by one; readers of the table rely on the two happening together.
        TransaccaoEmpresa transaccao(conn);
        conn.Execute(QStringLiteral("Delete from Log_DB_Agenda"), nullptr, ado::adExecuteNoRecords);
        ado::Recordset rs;
        rs.Open(QStringLiteral("Log_DB_Agenda"), conn, ado::adOpenDynamic, ado::adLockOptimistic, ado::adCmdTable);
        // One row is added for each ticked user. With none ticked the table is left empty, and the
        // days, option and hour are not kept either.
        for (int linha = 1; linha <= lvwUtilizadores->itemCount(); ++linha) {
            if (!lvwUtilizadores->isChecked(linha))
                continue;
            rs.AddNew();
            rs(QStringLiteral("Utilizador")).setValue(gRavo().lvw_GetValue(*lvwUtilizadores, linha, QStringLiteral("codigo")));
            rs(QStringLiteral("Dias")).setValue(dias);
            rs(QStringLiteral("Opcao")).setValue(opcao);
            rs(QStringLiteral("Hora")).setValue(txtHora->text());
            rs.Update();
        }
        rs.Close();
        transaccao.commit();
    } catch (const std::exception &e) {
        // The report rolls the transaction back: the saved schedule stays.
        Erros(e, caption(), QStringLiteral("Gravar"));
        // The panel stays open with its entries, so the user can try again.
        return;
    }
    forms::doEvents();
    cmdVoltar_Click();
}

void frmSegurancas::cmdVoltar_Click()
{
    // Only the panels change here: the boxes keep their ticks, saved or not, until the window is
    // gone.
    fraAgenda->hide();
    fraGeral->setEnabled(true);
    forms::doEvents();
    cmdFechar->setFocus();
}

void frmSegurancas::txtHora_LostFocus()
{
    QString hora = txtHora->text();
    txtHora->setText(Ravo::FormataHora(hora));
}

} // namespace wd::backup
