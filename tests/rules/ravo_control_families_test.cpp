#include "rules/ravo/ravo.h"

#include "platform/forms/form.h"
#include "platform/forms/list_view.h"
#include "platform/forms/timer.h"
#include "platform/forms/units.h"
#include "support/screenshot.h"
#include "ui/controls/edatas.h"
#include "ui/controls/inteiro.h"
#include "ui/controls/sel_opta.h"
#include "ui/controls/valor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

QString cf(const char *t) { return QString::fromUtf8(t); }

// An entry form with one control of each family, and others that no family
// names: a frame, a picture, a timer and a button named "cmGravar".
class FrmFamilias : public wd::forms::Form {
public:
    FrmFamilias() : Form(QStringLiteral("frmFamilias"))
    {
        setCaption(cf("Ocorrência (consulta)"));
        auto *top = new QVBoxLayout(this);
        fra = new QGroupBox(cf("Dados"), this);
        fra->setObjectName(cf("fraDados"));
        top->addWidget(fra);
        auto *form = new QFormLayout(fra);
        auto add = [&](const char *label, QWidget *w, const char *name) {
            w->setObjectName(cf(name));
            form->addRow(cf(label), w);
            return w;
        };
        add("Cliente", new QLineEdit(cf("C0001"), fra), "txtCliente");
        add("Técnicos", new wd::ui::Inteiro(fra), "eintTecnicos");
        add("Valor", new wd::ui::Valor(fra), "evalTotal");
        add("Data", new wd::ui::EDatas(fra), "edatData");
        add("Tipo", new wd::ui::SelOpta(fra), "eselTipo");
        auto *cmb = new QComboBox(fra);
        cmb->addItems({cf("Normal"), cf("Urgente")});
        add("Prioridade", cmb, "cmbPrioridade");
        add("", new QCheckBox(cf("Ver todos os técnicos"), fra), "chkVerTodosTecnicos");
        add("", new QRadioButton(cf("Na oficina"), fra), "optOficina");
        add("", new QLabel(cf("Estado: aberto"), fra), "lblEstado");
        auto *lvw = new wd::forms::ListView(fra);
        lvw->addColumn(cf("Produto"), 1500);
        lvw->addColumn(cf("Quantidade"), 1200);
        lvw->addItem(cf("P001"));
        lvw->setMinimumHeight(90);
        add("Linhas", lvw, "lvwLinhas");
        pic = new QLabel(this);
        pic->setObjectName(cf("picLogo"));
        pic->setFixedSize(240, 40);
        top->addWidget(pic);
        tmr = new wd::forms::Timer(this);
        tmr->setObjectName(cf("tmrRelogio"));
        auto *botoes = new QHBoxLayout;
        for (const auto &[name, text] : {std::pair{"cmdGravar", "&Gravar"}, std::pair{"cmGravar", "G&ravar outro"},
                                         std::pair{"cmdFechar", "&Fechar"}}) {
            auto *b = new QPushButton(cf(text), this);
            b->setObjectName(cf(name));
            botoes->addWidget(b);
        }
        top->addLayout(botoes);
    }
    template <class T = QWidget>
    T *c(const char *name) const { return findChild<T *>(cf(name)); }
    QGroupBox *fra;
    QLabel *pic;
    wd::forms::Timer *tmr;
};

const char *familias[] = {"txtCliente", "eintTecnicos", "evalTotal", "edatData", "eselTipo", "cmbPrioridade",
                          "chkVerTodosTecnicos", "optOficina", "lblEstado", "lvwLinhas", "cmdGravar", "cmdFechar"};
const char *outros[] = {"fraDados", "picLogo", "cmGravar"};

TEST(RavoControlFamilies, ViewModeDisablesEveryPrefixedControlAndNothingElse)
{
    FrmFamilias f;
    f.show();
    auto &r = wd::gRavo();
    r.Enabled_Objectos(f, true, true, true, true, true, true, true, true, true, true, true);
    for (const char *n : familias)
        EXPECT_FALSE(f.c(n)->isEnabled()) << n;
    for (const char *n : outros)
        EXPECT_TRUE(f.c(n)->isEnabled()) << n;
    // The view mode enables its close button again.
    f.c("cmdFechar")->setEnabled(true);
    wd::test::saveScreenshot(f, cf("rules_enabled_objectos"));
    // Enabling (the list views have no flag): every family back but the list.
    r.Enabled_Objectos_FALSE(f, true, true, true, true, true, true, true, true, true, true);
    for (const char *n : familias)
        EXPECT_EQ(f.c(n)->isEnabled(), QByteArray(n) != "lvwLinhas") << n;
    // One family at a time.
    r.Enabled_Objectos(f, false, true, false, false, false, false, false, false, false, false, false);
    EXPECT_FALSE(f.c("cmdGravar")->isEnabled());
    EXPECT_TRUE(f.c("cmGravar")->isEnabled());
    EXPECT_TRUE(f.c("txtCliente")->isEnabled());
}

TEST(RavoControlFamilies, ColoursGoThroughThePaletteAndTheProgramsBackcor)
{
    FrmFamilias f;
    const qint32 amarelo = 0x00FFFF;
    wd::gRavo().Cor_Objectos(f, amarelo, true, false, true, true, false, true, false, true, false, true);
    const QColor esperado = wd::forms::colorFromLong(amarelo);
    EXPECT_EQ(f.c("txtCliente")->palette().color(QPalette::Base), esperado);
    EXPECT_EQ(f.c("cmbPrioridade")->palette().color(QPalette::Base), esperado);
    EXPECT_EQ(f.c("lblEstado")->palette().color(QPalette::Window), esperado);
    EXPECT_EQ(f.c<wd::ui::Inteiro>("eintTecnicos")->Backcor(), amarelo);
    EXPECT_EQ(f.c<wd::ui::Valor>("evalTotal")->Backcor(), amarelo);
    EXPECT_NE(f.c("cmdGravar")->palette().color(QPalette::Button), esperado); // its flag is off
    EXPECT_NE(f.c("fraDados")->palette().color(QPalette::Window), esperado);
}

TEST(RavoControlFamilies, LighterColours)
{
    struct Case {
        qint32 cor;
        qint16 soma;
        qint32 resultado;
    };
    const Case cases[] = {
        {0, 40, 0x282828},
        {0xF0F0F0, 40, 0xFFFFFF},
        {0x0000FF, 40, 0x2828FF},   // pure red: the missing digits read as zero
        {0x102030, 0, 0x102030},
        {0x102030, -0x20, 0x000010}, // a component below 0 stops at 0
        {qint32(0x80000005), 1, 0x810101}, // a system colour: its first six digits as BBGGRR
    };
    for (const Case &c : cases)
        EXPECT_EQ(wd::Ravo::Cor_GetRGB(c.cor, c.soma), c.resultado) << std::hex << c.cor;
}

TEST(RavoControlFamilies, PrintingIntoAPicture)
{
    FrmFamilias f;
    wd::gRavo().Print_no_Pricture(*f.pic, 60, 60, cf("Pravenor"), cf("Arial"), cf("10"));
    ASSERT_FALSE(f.pic->pixmap().isNull());
    const QImage img = f.pic->pixmap().toImage();
    bool tinta = false;
    for (int y = 0; y < img.height() && !tinta; ++y)
        for (int x = 0; x < img.width() && !tinta; ++x)
            tinta = img.pixelColor(x, y) != img.pixelColor(img.width() - 1, img.height() - 1);
    EXPECT_TRUE(tinta);
}

} // namespace
