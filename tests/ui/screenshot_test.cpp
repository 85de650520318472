/*
 * Builds one form holding the date, amount, integer, option, month and weekday controls, gives
 * them sample values and saves a picture of it. The test checks that a file with content was
 * written, not how the picture looks.
 */
#include "controls_fixture.h"

#include "support/screenshot.h"
#include "ui/controls/day_month_combo.h"
#include "ui/controls/edatas.h"
#include "ui/controls/inteiro.h"
#include "ui/controls/sel_opta.h"
#include "ui/controls/valor.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>

namespace {

class ControlsScreenshotTest : public wd::test::ControlsTest {};

TEST_F(ControlsScreenshotTest, FormWithEveryControl)
{
    // The form lives on the stack and owns the controls created below, so they are deleted with
    // it.
    QWidget form;
    form.setWindowTitle(QStringLiteral("Controlos"));
    auto *fields = new QFormLayout(&form);
    auto *edat = new wd::ui::EDatas(&form);
    edat->setConteudo(QStringLiteral("05-03-2026"));
    auto *eval = new wd::ui::Valor(&form);
    eval->setValor(*wd::Currency::parse(QStringLiteral("-1234567.5")));
    auto *eint = new wd::ui::Inteiro(&form);
    eint->setMaximo(32000);
    eint->setMinimo(1);
    // The value lies inside the limits of 1 to 32000 set just above.
    eint->setValor(wd::Currency::fromInt(1500));
    auto *esel = new wd::ui::SelOpta(&form);
    esel->setLista(QStringLiteral("Sede:Sede;Pólo:Pólo;Cliente:Cliente;"));
    // The list has to be loaded first, since assigning a key without one raises an error.
    esel->setChave(QStringLiteral("Pólo"));
    auto *mes = new wd::ui::ComboMes(&form);
    mes->setMes(3);
    auto *sem = new wd::ui::ComboSem(&form);
    sem->setDia(2);
    fields->addRow(QStringLiteral("Data:"), edat);
    fields->addRow(QStringLiteral("Valor:"), eval);
    fields->addRow(QStringLiteral("Quantidade:"), eint);
    fields->addRow(QStringLiteral("Tipo:"), esel);
    fields->addRow(QStringLiteral("Mês:"), mes);
    fields->addRow(QStringLiteral("Dia da semana:"), sem);
    // A plain line edit that takes the focus, so that none of the controls under test has it when
    // the picture is taken.
    auto *notes = new QLineEdit(&form);
    fields->addRow(QStringLiteral("Observações:"), notes);
    form.resize(360, 260);
    showActive(form);
    focusOn(notes); // every control in its display form
    settle();

    const QString path = wd::test::saveScreenshot(form, QStringLiteral("ui_every_control"));
    // An empty path means nothing was saved, so the test stops before looking at the file.
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(QFileInfo(path).size() > 0);
}

} // namespace
