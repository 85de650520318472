#include "printing/windows/w_browse_for_outlook_contacts.h"

#include "core/ediv/ediv.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/constants.h"
#include "platform/forms/control_events.h"
#include "platform/forms/list_view.h"
#include "platform/forms/run_time.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/units.h"
#include "platform/runtime/rt_error.h"
#include "printing/mail/mail_config.h"
#include "printing/mail/vcard_contacts.h"
#include "printing/windows/background_window.h"
#include "rules/ravo/ravo.h"
#include "ui/listview/clistview_manager.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace wd::printing {

namespace w_browse_for_outlook_contacts_cpp {

constexpr int kMinWidth = 6480;
constexpr int kMinHeight = 4380;

// The customers and suppliers that have an address, as one union read
// directly (no view shared by every user is dropped and made again).
const QString kCustomersAndSuppliers = QStringLiteral(
    "Select distinct Entidade,Email from ("
    "Select Clientes.NumRegisto, Clientes.Descricao as Entidade,Clientes.Email as EMail from Clientes where "
    "Clientes.Email<>''"
    " Union All "
    "Select Fornece.NumRegisto,Fornece.Descricao as Entidade,Fornece.Email as EMail from Fornece where "
    "Fornece.Email<>''"
    ") as TEMP_Emails order by Entidade,Email");

QPushButton *button(const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    forms::setTag(b, QStringLiteral("1"));
    return b;
}

} // namespace w_browse_for_outlook_contacts_cpp

WBrowseForOutLookContacts::WBrowseForOutLookContacts() : Form(QString::fromLatin1(FormName))
{
    using namespace w_browse_for_outlook_contacts_cpp;
    setCaption(QStringLiteral("Contactos OutLook"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setKeyPreview(true);

    m_lvwContacts = new forms::ListView(this);
    m_lvwContacts->setObjectName(QStringLiteral("lvwContacts"));
    m_lvwContacts->setCheckboxes(true);
    m_lvwContacts->setGridLines(true);
    m_lvwContacts->setHideSelection(false);
    forms::setTag(m_lvwContacts, QStringLiteral("1"));

    m_fraBotoes = new QFrame(this);
    m_fraBotoes->setObjectName(QStringLiteral("fraBotoes"));
    m_fraBotoes->setFrameShape(QFrame::NoFrame);
    m_cmdSelecionar = button(QStringLiteral("&Selecionar"), QStringLiteral("cmdSelecionar"), m_fraBotoes);
    m_cmdCancelar = button(QStringLiteral("&Cancelar"), QStringLiteral("cmdCancelar"), m_fraBotoes);
    auto *row = new QHBoxLayout(m_fraBotoes);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_cmdSelecionar);
    row->addWidget(m_cmdCancelar);
    setTabOrder(m_lvwContacts, m_cmdSelecionar);
    setTabOrder(m_cmdSelecionar, m_cmdCancelar);

    setMinimumSize(forms::twipsToPixels(kMinWidth), forms::twipsToPixels(kMinHeight));
    forms::resizeTwips(*this, 7230, 4215);
    // Placed now, so that the columns are fitted to the list's real width.
    placeControls();

    connect(m_cmdSelecionar, &QPushButton::clicked, this, &WBrowseForOutLookContacts::selecionar);
    connect(m_lvwContacts, &forms::ListView::dblClick, this, &WBrowseForOutLookContacts::selecionar);
    connect(m_cmdCancelar, &QPushButton::clicked, this, [this] { hide(); });
    connect(m_lvwContacts, &forms::ListView::columnClick, this,
            [this](int column) { gRavo().OrdenaLista(*m_lvwContacts, column, false); });
    m_lvwContacts->installEventFilter(this);
    m_lvwContacts->viewport()->installEventFilter(this);
}

WBrowseForOutLookContacts::~WBrowseForOutLookContacts() = default;

void WBrowseForOutLookContacts::onLoad() { gEDiv().CenterForm(*this, nullptr); }

QString WBrowseForOutLookContacts::ShowForm(bool blnTabelaCliFor_)
{
    m_tabelaCliFor = blnTabelaCliFor_;
    m_result.clear();
    m_manager = std::make_unique<ui::CListViewManager>();
    m_manager->setListView(m_lvwContacts);
    // The selected row in bold would not fit the columns fitted to the rows.
    m_manager->setSetBoldOnSelected(false);
    if (m_tabelaCliFor) {
        loadCustomersAndSuppliers();
    } else {
        m_manager->AppendColumns(QStringLiteral("Nome"), 3000, ui::CListViewManager::AlignLeft,
                                 ui::CListViewManager::Text, 0, {}, QStringLiteral("Nome"));
        m_manager->AppendColumns(QStringLiteral("Email"), 3000, ui::CListViewManager::AlignLeft,
                                 ui::CListViewManager::Text, 0, {}, QStringLiteral("Email"));
        if (!loadAddressBook())
            return {};
    }
    showForm(forms::ShowMode::Modal);
    return m_result;
}

void WBrowseForOutLookContacts::loadCustomersAndSuppliers()
{
    m_lvwContacts->clearColumnHeaders();
    m_lvwContacts->addColumn(QString(), 330);
    m_lvwContacts->addColumn(QStringLiteral("Entidade"), 3300);
    m_lvwContacts->addColumn(QStringLiteral("Email"), 3200);
    m_lvwContacts->clearItems();
    ado::Connection own;
    try {
        if (gRavo().Abre_Connexao_Local(own, 120, 60, false, false)) {
            ado::Recordset rs;
            rs.Open(w_browse_for_outlook_contacts_cpp::kCustomersAndSuppliers, own, ado::adOpenForwardOnly,
                    ado::adLockReadOnly);
            for (; !rs.Eof(); rs.MoveNext()) {
                const int item = m_lvwContacts->addItem();
                m_lvwContacts->setSubItem(item, 1, rs(QStringLiteral("Entidade")).Value().toString());
                m_lvwContacts->setSubItem(item, 2, rs(QStringLiteral("Email")).Value().toString());
            }
            rs.Close();
        }
    } catch (const std::exception &) {
        // Rows that cannot be read leave the list as far as it got.
    }
    gRavo().Fecha_Conneccao(own);
}

bool WBrowseForOutLookContacts::loadAddressBook()
{
    forms::SavedMousePointer hourglass(forms::MousePointer::Hourglass);
    QList<AddressBookEntry> entries;
    try {
        entries = readAddressBook(mailContactsSource());
    } catch (const RtError &e) {
        forms::setMousePointer(forms::MousePointer::Default);
        forms::msgBox(QString::number(e.number()) + QStringLiteral(" - ") + e.description(), forms::vbCritical);
        forms::msgBox(QStringLiteral("Não foi possível ler os contactos!"), forms::vbCritical);
        return false;
    }
    m_lvwContacts->clearItems();
    for (const AddressBookEntry &entry : std::as_const(entries)) {
        const long row = m_manager->AddNewItem();
        const bool list = entry.kind == AddressBookEntry::Kind::List;
        m_manager->SetColumnValue(QStringLiteral("Nome"), Variant(entry.name), row);
        m_manager->SetColumnValue(QStringLiteral("Email"),
                                  Variant(list ? entry.members.join(QStringLiteral(", ")) : entry.email), row);
        // A contact or a list without an address is not offered.
        if (m_manager->GetColumnValue(QStringLiteral("Email"), row).toString().trimmed().isEmpty())
            m_lvwContacts->setItemTag(static_cast<int>(row), QStringLiteral("X"));
    }
    m_manager->RemoveMarkedItems(QStringLiteral("X"));
    if (m_lvwContacts->itemCount() > 0) {
        m_manager->OrderByField(QStringLiteral("Nome"), 0);
        m_manager->SetSelectedItem(1);
    }
    for (int item = 1; item <= m_lvwContacts->itemCount(); ++item)
        m_lvwContacts->setChecked(item, false);
    return true;
}

void WBrowseForOutLookContacts::selecionar()
{
    if (m_manager->GetCheckedCount() == 0) {
        forms::msgBox(QStringLiteral("Não Seleccionou Nenhum Contacto!"), forms::vbExclamation);
        m_lvwContacts->setFocus(Qt::OtherFocusReason);
        return;
    }
    QString result;
    for (int item = 1; item <= m_lvwContacts->itemCount(); ++item) {
        if (!m_lvwContacts->isChecked(item))
            continue;
        if (!result.isEmpty())
            result += QStringLiteral(", ");
        result += m_tabelaCliFor ? m_lvwContacts->subItem(item, 2)
                                 : m_manager->GetColumnValue(QStringLiteral("email"), item).toString();
    }
    m_result = result;
    hide();
}

void WBrowseForOutLookContacts::onKeyPress(int &keyAscii)
{
    QWidget *active = activeControl();
    if (active == m_lvwContacts && keyAscii == forms::vbKeyEscape) {
        keyAscii = 0;
        return;
    }
    gEDiv().ControlEnter(keyAscii, active ? forms::tag(active) : QString());
}

bool WBrowseForOutLookContacts::eventFilter(QObject *watched, QEvent *event)
{
    // The right button let go over the list, or the context-menu key (code 93)
    // let go in it: invert, tick or untick every row.
    const bool rightButton = watched == m_lvwContacts->viewport() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton;
    const bool menuKey = watched == m_lvwContacts && event->type() == QEvent::KeyRelease
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Menu;
    if (rightButton || menuKey) {
        gRavo().lvw_LISTA_Inverte_Check(*m_lvwContacts, true);
        return true;
    }
    return Form::eventFilter(watched, event);
}

void WBrowseForOutLookContacts::showEvent(QShowEvent *event)
{
    Form::showEvent(event);
    // Names and addresses longer than the designed columns are shown whole,
    // measured once the list has its fonts and its place.
    QTimer::singleShot(0, m_lvwContacts, [list = m_lvwContacts] { list->growColumnsToContents(); });
}

void WBrowseForOutLookContacts::resizeEvent(QResizeEvent *event)
{
    Form::resizeEvent(event);
    placeControls();
}

void WBrowseForOutLookContacts::placeControls()
{
    // The list fills the window above the buttons, which keep to its right.
    // (The window's outer size less the margins of its design, here on the
    // inner size: the frame and title bar are not part of it.)
    const int right = forms::twipsToPixels(130);
    const int listHeight = std::max(0, height() - forms::twipsToPixels(840));
    m_lvwContacts->setGeometry(0, 0, std::max(0, width() - right), listHeight);
    const QSize buttons = m_fraBotoes->sizeHint();
    m_fraBotoes->setGeometry(width() - right - buttons.width(), listHeight + forms::twipsToPixels(100),
                             buttons.width(), buttons.height());
}

} // namespace wd::printing
