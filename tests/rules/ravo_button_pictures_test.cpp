#include "rules/ravo/ravo.h"

#include "platform/forms/form.h"
#include "platform/forms/mouse_pointer.h"
#include "support/screenshot.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace ravo_button_pictures_test {

using wd::gRavo;

QString u(const char *text) { return QString::fromUtf8(text); }

const char *const kPictures[] = {"picAdicionar", "picAlterar",  "picEliminar", "picVer",      "picPesquisar",
                                 "picRefresh",   "picFechar",   "picCancelar", "picAnalise",  "picGravar",
                                 "picOk",        "picAgenda",   "picAnterior", "picSeguinte", "picInverter",
                                 "picImprimir",  "picImportar", "picCopiar",   "picCalcular", "picSelectAll",
                                 "picFicheiro"};

// A picture of its own colour for each picture box.
class ButtonPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        int i = 0;
        for (const char *name : kPictures) {
            QPixmap p(16, 16);
            p.fill(QColor::fromHsv((i++ * 17) % 360, 255, 200));
            m_pictures.insert(u(name), p);
        }
        gRavo().setFigurasBotoes({[this](const QString &name) {
                                      ++m_reads;
                                      return m_pictures.value(name);
                                  },
                                  [this] { ++m_unloads; }});
    }
    void TearDown() override { gRavo().setFigurasBotoes({}); }

    // The picture box a button shows ("" for none).
    QString pictureOf(const QAbstractButton &b) const
    {
        if (b.icon().isNull())
            return {};
        const QImage shown = b.icon().pixmap(16, 16).toImage();
        for (auto it = m_pictures.cbegin(); it != m_pictures.cend(); ++it) {
            if (it.value().toImage() == shown)
                return it.key();
        }
        return u("?");
    }
    QPushButton *button(const char *name, const char *caption, QVariant style = 1)
    {
        auto *b = new QPushButton(u(caption), &m_form);
        b->setObjectName(u(name));
        if (style.isValid())
            b->setProperty("Style", style);
        m_layout->addWidget(b, m_count / 4, m_count % 4);
        ++m_count;
        return b;
    }
    wd::forms::Form m_form{u("frmAlterarConteudos")};
    QGridLayout *m_layout = new QGridLayout(&m_form);
    int m_count = 0;
    QHash<QString, QPixmap> m_pictures;
    int m_reads = 0;
    int m_unloads = 0;
};

TEST_F(ButtonPictures, ByNameThenByCaption)
{
    struct Case {
        const char *name;
        const char *caption;
        const char *byName;    // both switches on
        const char *byCaption; // the caption switch alone
    };
    const Case cases[] = {
        {"cmdGravarDoc", "Gravar", "picGravar", ""},
        {"cmdOk", "OK", "picOk", "picOk"},
        {"cmdOkay", "&Cancelar", "picCancelar", "picCancelar"},
        {"cmdHistorico", "x", "picAnalise", ""},
        {"cmdHistLinhas", "x", "picFicheiro", ""},
        {"cmdVer", "x", "picVer", ""},
        {"cmdVerDoc", "x", "picVer", ""},
        {"cmdVoltar", "Voltar", "picAnterior", "picCancelar"},
        {"cmdFechar", "Fechar", "picFechar", "picCancelar"},
        {"CMDSAIR", "x", "picFechar", ""},
        {"cmdB1", "Se&leccionar Tudo", "picOk", "picOk"},
        {"cmdB2", "Anular Documento", "picEliminar", "picEliminar"},
        {"cmdB3", "Inverter Selecção", "picInverter", "picInverter"},
        {"cmdB4", "Não", "picCancelar", "picCancelar"},
        {"cmdB5", "Documento em Aberto", "picAlterar", "picAlterar"},
        {"cmdB6", " Cancelar", "", ""}, // the key is not trimmed
        {"cmdB7", "   ", "", ""},
    };
    for (const Case &c : cases)
        button(c.name, c.caption);
    auto *todos = new QCheckBox(u("Todos"), &m_form);
    todos->setObjectName(u("chkTodos"));
    todos->setProperty("Style", 1);
    m_layout->addWidget(todos, 5, 0);

    gRavo().IconBotao(m_form, false, true);
    for (const Case &c : cases)
        EXPECT_EQ(pictureOf(*m_form.control<QPushButton>(u(c.name))), u(c.byCaption)) << c.name;
    EXPECT_EQ(pictureOf(*todos), u("picSelectAll"));

    for (QAbstractButton *b : m_form.findChildren<QAbstractButton *>())
        b->setIcon(QIcon());
    gRavo().IconBotao(m_form, true, true);
    for (const Case &c : cases)
        EXPECT_EQ(pictureOf(*m_form.control<QPushButton>(u(c.name))), u(c.byName)) << c.name;
    EXPECT_EQ(pictureOf(*todos), u("picSelectAll"));
    EXPECT_EQ(m_unloads, 2);
    m_form.adjustSize();
    wd::test::saveScreenshot(m_form, QStringLiteral("rules_icon_botao"));
}

TEST_F(ButtonPictures, OnlyGraphicalButtonsAndCheckBoxesChange)
{
    QPushButton *standard = button("cmdGravar", "Gravar", 0);
    QPushButton *noStyle = button("cmdGravar2", "Gravar", QVariant());
    QPushButton *unreadable = button("cmdGravar3", "Gravar", u("gráfico"));
    QPushButton *other = button("btnGravar", "Gravar");
    auto *text = new QLineEdit(&m_form);
    text->setObjectName(u("txtNome"));
    text->setProperty("Style", 1);
    auto *label = new QLabel(u("Fechar"), &m_form);
    label->setObjectName(u("cmdFechar"));
    label->setProperty("Style", 1);
    gRavo().IconBotao(m_form, true, true);
    EXPECT_EQ(pictureOf(*standard), QString());
    EXPECT_EQ(pictureOf(*noStyle), QString());
    EXPECT_EQ(pictureOf(*unreadable), u("picGravar"));
    EXPECT_EQ(pictureOf(*other), QString());
    EXPECT_TRUE(label->pixmap().isNull());
}

TEST_F(ButtonPictures, NeitherSwitchChangesNothingButStillUnloadsAndRestoresThePointer)
{
    QPushButton *b = button("cmdGravar", "Gravar");
    for (wd::forms::MousePointer before : {wd::forms::MousePointer::Default, wd::forms::MousePointer::Hourglass}) {
        wd::forms::setMousePointer(before);
        m_unloads = 0;
        gRavo().IconBotao(m_form, false, false);
        EXPECT_EQ(wd::forms::mousePointer(), before);
        EXPECT_EQ(m_unloads, 1);
        EXPECT_EQ(pictureOf(*b), QString());
    }
    wd::forms::setMousePointer(wd::forms::MousePointer::Default);
    EXPECT_EQ(m_reads, 0);
}

} // namespace ravo_button_pictures_test
