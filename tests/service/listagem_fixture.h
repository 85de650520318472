#pragma once

// The service listings opened from the main window's menu of a demo company,
// printed as a person prints them (the question answered by script) onto a
// preview whose pages the test keeps, or to a recording printer. The default
// printer's paper makes the usable height of a portrait page 270 mm.

#include "startup/startup_fixture.h"

#include "core/schema/program_tables.h"
#include "core/session/session_state.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/progress_bar.h"
#include "platform/print/print_backend.h"
#include "platform/print/printer_catalogue.h"
#include "platform/print/preview_control.h"
#include "platform/print/preview_document.h"
#include "platform/runtime/regional.h"
#include "printing/device/step_errors.h"
#include "printing/outside/printer2xls.h"
#include "printing/windows/wvs_processando.h"
#include "printing/windows/wvs_print.h"
#include "rules/ravo/ravo.h"
#include "service/listings/frm_listagem_servico.h"
#include "startup/access/menu_forms.h"
#include "startup/access/service_menu_forms.h"
#include "startup/menu/wmenu.h"
#include "support/print_record.h"
#include "support/screenshot.h"
#include "ui/controls/control_clock.h"
#include "ui/controls/edatas.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>
#include <vector>

namespace wd::test {

// A text of a page where the print device's caller put it: for a text
// printed with L, x its left edge and y its bottom (mm from the margins).
struct TextoImpresso {
    QString texto;
    double x = 0, y = 0, direita = 0;
    double tamanho = 0;
    bool negrito = false;
};

inline std::vector<TextoImpresso> textosDe(const print::Page &page)
{
    std::vector<TextoImpresso> out;
    for (const print::Item *item : texts(page)) {
        // What a reader sees: a blank text is no text.
        if (item->overlay || item->text.trimmed().isEmpty())
            continue;
        const QRectF box = deviceBox(*item);
        out.push_back({item->text, box.left(), box.bottom(), box.right(), item->font->size, item->font->bold});
    }
    return out;
}

// The first text of the page that reads exactly `texto`.
inline const TextoImpresso *texto(const std::vector<TextoImpresso> &textos, const QString &t)
{
    for (const TextoImpresso &x : textos) {
        if (x.texto == t)
            return &x;
    }
    return nullptr;
}

// The texts printed on line y (to a tenth of a mm), left to right.
inline QStringList linha(const std::vector<TextoImpresso> &textos, double y)
{
    std::vector<const TextoImpresso *> l;
    for (const TextoImpresso &x : textos) {
        if (std::abs(x.y - y) < 0.1)
            l.push_back(&x);
    }
    std::stable_sort(l.begin(), l.end(), [](auto *a, auto *b) { return a->x < b->x; });
    QStringList out;
    for (const TextoImpresso *x : l)
        out << x->texto;
    return out;
}

// The horizontal rules of a page: y, from x, to x (mm from the margins).
struct Regua {
    double y, de, ate;
};
inline std::vector<Regua> reguasDe(const print::Page &page)
{
    std::vector<Regua> out;
    for (const print::Item *line : itemsOf(page, print::ItemKind::Line)) {
        // To a hundredth of a mm, so that whole positions compare as such.
        auto mm2 = [](double twips) { return std::round(mm(twips) * 100) / 100; };
        out.push_back({mm2(line->shape->p1.y() - line->origin.y()), mm2(line->shape->p1.x() - line->origin.x()),
                       mm2(line->shape->p2.x() - line->origin.x())});
    }
    return out;
}

// The page counter of a finished page, "Página: n / total".
inline QString contadorDe(const print::Page &page)
{
    for (const print::Item &item : page.overlay) {
        if (item.text.startsWith(QStringLiteral("Página: ")))
            return item.text;
    }
    return {};
}

class ListagemTest : public StartupTest {
protected:
    // This program's tables are in the company already; the upgrade in SetUp finds them.
    bool withProgramTables() const override { return true; }
    void SetUp() override
    {
        StartupTest::SetUp();
        // The portrait page's usable height is 270 mm (276.5 mm of paper less the top margin).
        m_catalogue = print::setPrinterCatalogue(std::make_unique<print::FixedPrinterCatalogue>(
            QList<print::FixedPrinterCatalogue::Printer>{{QStringLiteral("Impressora Teste"), QSizeF(11906, 15678)}},
            QStringLiteral("Impressora Teste")));
        auto recording = std::make_unique<print::RecordingPrintBackend>();
        m_printed = recording.get();
        m_backend = print::setPrintBackend(std::move(recording));
        // As the built program runs: a failing step is passed over and logged.
        printing::setStepErrorsReachCaller(false);
        printing::registerPrintingComponents();
        RegionalSettings::current().reset();
        actualizaTabelasPrograma(gConnEmpresa());
        startup::registaFormulariosMenuServico();
        gNomeEmpresa() = QStringLiteral("Serviços Técnicos do Norte, Lda");
        gNomeEmpresa2() = QStringLiteral("STN");
        // The main window's progress bar, as the program wires it.
        gRavo().setMenuProgressBar([]() -> forms::ProgressBar * {
            auto *m = dynamic_cast<startup::WMenu *>(
                forms::FormRegistry::instance().find(QString::fromLatin1(startup::WMenu::FormName)));
            return m ? m->prgMenu() : nullptr;
        });
        // The workstation's day: the forms' default dates are of March 2024.
        ui::setControlsToday([] { return QDate(2024, 3, 20); });
    }
    void TearDown() override
    {
        StartupTest::TearDown();
        ui::setControlsToday({});
        gRavo().setMenuProgressBar({});
        printing::setStepErrorsReachCaller(std::nullopt);
        print::setPrintBackend(std::move(m_backend));
        print::setPrinterCatalogue(std::move(m_catalogue));
    }

    startup::WMenu &menu()
    {
        auto &m = forms::global<startup::WMenu>();
        if (!m.isVisible()) {
            m.showForm();
            m.resize(1100, 760);
            settle();
        }
        return m;
    }

    // Opens a menu of the menu bar and clicks the form's entry, as a person does.
    template <class F> F *abreDoMenu(const char *nomeMenu = "mnuListagens")
    {
        startup::WMenu &m = menu();
        QMenu *listagens = m.menuBar()->findChild<QMenu *>(QString::fromLatin1(nomeMenu));
        EXPECT_NE(listagens, nullptr) << nomeMenu;
        if (!listagens)
            return nullptr;
        QTest::mouseClick(m.menuBar(), Qt::LeftButton, {},
                          m.menuBar()->actionGeometry(listagens->menuAction()).center());
        settle();
        QAction *entrada = m.accaoForm(QString::fromLatin1(F::FormName));
        EXPECT_TRUE(entrada && entrada->isEnabled()) << F::FormName;
        if (!entrada)
            return nullptr;
        QTest::mouseClick(listagens, Qt::LeftButton, {}, listagens->actionGeometry(entrada).center());
        test::settle(3);
        return dynamic_cast<F *>(forms::FormRegistry::instance().find(QString::fromLatin1(F::FormName)));
    }

    // Types into a box and leaves it with Tab, as a person does.
    static void escreve(QLineEdit *caixa, const QString &texto)
    {
        activa(caixa);
        caixa->setFocus(Qt::OtherFocusReason);
        settle();
        caixa->selectAll();
        if (texto.isEmpty())
            QTest::keyClick(caixa, Qt::Key_Delete);
        else
            typeText(caixa, texto);
        QTest::keyClick(caixa, Qt::Key_Tab);
        test::settle(3);
    }
    // The main window active again, as after a click on the form (a preview
    // or a search window may have been the active one).
    static void activa(QWidget *controlo)
    {
        if (QApplication::activeWindow() != controlo->window())
            showActive(*controlo->window());
    }
    // Types a date into a date control and leaves it with Tab.
    static void escreveData(ui::EDatas *data, const QString &texto)
    {
        QLineEdit *caixa = data->textBox();
        activa(caixa);
        caixa->setFocus(Qt::OtherFocusReason);
        settle();
        caixa->selectAll();
        QTest::keyClick(caixa, Qt::Key_Delete);
        if (!texto.isEmpty())
            typeText(caixa, texto);
        QTest::keyClick(caixa, Qt::Key_Tab);
        test::settle(3);
    }
    static void clica(QPushButton *b)
    {
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
    }

    // "&Imprimir", "&Ecrãn": the pages of the preview, kept before it closes.
    std::vector<print::Page> imprimeNoEcran(service::FrmListagemServico &form, const QString &ecran = QString())
    {
        std::vector<print::Page> paginas;
        prompts().expectWindowButton(QStringLiteral("frmMsgBox"), QStringLiteral("Ecrãn"));
        prompts().expectWindow(QStringLiteral("WVSPrint"), [&](QWidget &w) {
            auto &preview = static_cast<printing::WVSPrint &>(w);
            const print::PreviewDocument &d = preview.VP()->document();
            for (int i = 1; i <= d.pageCount(); ++i)
                paginas.push_back(d.page(i));
            vistaMaximizada = preview.isMaximized();
            barraVisivelNaVista = barra() && barra()->isVisible();
            if (!ecran.isEmpty())
                saveScreenshot(w, ecran);
            w.hide();
        });
        clica(form.botaoImprimir());
        return paginas;
    }

    // Runs `accao` once, from the event loop, when the run's progress window
    // says it is on `pagina`.
    void naPagina(int pagina, std::function<void()> accao)
    {
        auto *vigia = new QTimer(&menu());
        vigia->setInterval(0);
        QObject::connect(vigia, &QTimer::timeout, vigia, [vigia, pagina, accao = std::move(accao)] {
            printing::WVSProcessando *janela = printing::WVSProcessando::loaded();
            if (!janela || janela->lblInfo()->text() != QStringLiteral("Imprimindo Página %1").arg(pagina))
                return;
            vigia->stop();
            vigia->deleteLater();
            accao();
        });
        vigia->start();
    }

    forms::ProgressBar *barra() { return menu().prgMenu(); }
    const print::RecordingPrintBackend &impressora() const { return *m_printed; }

    // A ledger row as the writers leave it.
    static void movimento(const QString &produto, const QString &polo, const QString &tipo, int quantidade,
                          const QString &data, const QString &hora = QStringLiteral("09:00"),
                          const QString &processo = QString(), const QString &estado = QString(),
                          const QString &observacao = QString())
    {
        const int sinal = tipo == QLatin1String("E+") || tipo == QLatin1String("S-") ? 1 : -1;
        exec(QStringLiteral("insert into MovAluguerProdutos (NumProcesso,Data,Hora,Movimento,Estado,Sinal,Quantidade,"
                            "Polo,Produto,Observacao) values ('%1','%2','%3','%4','%5',%6,%7,'%8','%9','%10')")
                 .arg(processo, data, hora, tipo, estado)
                 .arg(sinal)
                 .arg(quantidade)
                 .arg(polo, produto, observacao));
    }

    static long errosRegistados()
    {
        ado::Recordset rs = gConnEmpresa().Execute(QStringLiteral("select count(*) from Erros"));
        return rs.Fields(0).Value().toLong();
    }

    bool vistaMaximizada = false;
    bool barraVisivelNaVista = false;

private:
    std::unique_ptr<print::PrinterCatalogue> m_catalogue;
    std::unique_ptr<print::PrintBackend> m_backend;
    print::RecordingPrintBackend *m_printed = nullptr;
};

} // namespace wd::test
