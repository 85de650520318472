#include "ui/search/wpesquisa_nova.h"

#include "core/ediv/ediv.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/control_events.h"
#include "platform/forms/list_view.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "ui/search/search_grid_services.h"
#include "ui/search/search_query.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include <optional>
#include <vector>

namespace wd::ui {

namespace wpesquisa_nova {
namespace {

const QString &ownCaption()
{
    static const QString caption = QStringLiteral("Pesquisa de Registos");
    return caption;
}

// A field as the record names it: the part after the last ".".
QString recordFieldName(const QString &field)
{
    const QString name = field.trimmed();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.mid(dot + 1);
}

// The record column a field row shows in its list column: its third entry
// when it has one (a joined column shown under a field searched by another
// expression), else the field itself.
QString shownField(const QStringList &row)
{
    const QString shown = row.value(2);
    return shown.trimmed().isEmpty() ? row.value(0) : shown;
}

// Field names compared trimmed, without regard to case, with or without
// the base table and a point in front.
bool sameField(const QString &a, const QString &b, const QString &baseTable)
{
    const QString prefix = baseTable.trimmed() + QLatin1Char('.');
    auto bare = [&prefix](const QString &s) {
        const QString t = s.trimmed();
        return t.startsWith(prefix, Qt::CaseInsensitive) ? t.mid(prefix.size()) : t;
    };
    return bare(a).compare(bare(b), Qt::CaseInsensitive) == 0;
}

// The callers' widths are twips of another font: a seen column is widened
// to its header's caption and its rows' texts, never narrowed.
void columnsUncut(wd::forms::ListView &list)
{
    QHeaderView *header = list.horizontalHeader();
    const int headerMargin = list.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int cellMargin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    const QAbstractItemModel *items = list.model();
    for (int c = 1; c <= list.columnHeaderCount(); ++c) {
        if (list.columnWidthTwips(c) <= 0)
            continue;
        int needed = header->fontMetrics().horizontalAdvance(list.columnText(c)) + 4 * headerMargin;
        for (int r = 0; r < items->rowCount(); ++r)
            needed = std::max(needed, list.fontMetrics().horizontalAdvance(
                                          items->index(r, c - 1).data(Qt::DisplayRole).toString())
                                          + 4 * cellMargin);
        if (needed > header->sectionSize(c - 1))
            header->resizeSection(c - 1, needed);
    }
}

// A window too narrow for its list's columns is widened to show them all,
// within the screen; never narrowed.
void widenToColumns(QWidget &window, wd::forms::ListView &list)
{
    if (QLayout *layout = window.layout())
        layout->activate();
    const int needed = list.horizontalHeader()->length() + 2 * list.frameWidth()
                       + list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
    const int extra = needed - list.width();
    if (extra <= 0)
        return;
    int width = window.width() + extra;
    if (const QScreen *screen = window.screen())
        width = std::min(width, screen->availableGeometry().width());
    if (width > window.width())
        window.resize(width, window.height());
}

int rowLimitSetting()
{
    auto &services = searchGridServices();
    const int rows = services.rowsToShow ? services.rowsToShow() : 0;
    return rows > 0 ? rows : 500;
}

// Right button released on the list: the check menu.
class RightButtonRelease : public QObject {
public:
    RightButtonRelease(QObject *parent, std::function<void()> action) : QObject(parent), m_action(std::move(action)) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
            m_action();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

} // namespace
} // namespace wpesquisa_nova

WPesquisaNOVA::WPesquisaNOVA() : Form(QString::fromLatin1(FormName))
{
    setCaption(wpesquisa_nova::ownCaption());
    auto *layout = new QVBoxLayout(this);

    auto *top = new QGridLayout;
    m_lblCampos = new QLabel(QStringLiteral("Pesquisar por"), this);
    m_cboCampos = new QComboBox(this);
    m_cboCampos->setObjectName(QStringLiteral("cboCampos"));
    m_lblChave = new QLabel(QStringLiteral("Chave"), this);
    m_txtChave = new QLineEdit(this);
    m_txtChave->setObjectName(QStringLiteral("txtChave"));
    auto *lblRegistos = new QLabel(QStringLiteral("Registos a carregar"), this);
    m_txtRegistos = new QSpinBox(this);
    m_txtRegistos->setObjectName(QStringLiteral("txtRegistos"));
    m_txtRegistos->setRange(1, 1000000);
    m_chkTiraAcentos = new QCheckBox(QStringLiteral("Ignorar maiúsculas e acentos"), this);
    m_chkTiraAcentos->setObjectName(QStringLiteral("chkTiraAcentos"));
    top->addWidget(m_lblCampos, 0, 0);
    top->addWidget(m_cboCampos, 0, 1);
    top->addWidget(m_lblChave, 0, 2);
    top->addWidget(m_txtChave, 0, 3);
    top->addWidget(lblRegistos, 1, 0);
    top->addWidget(m_txtRegistos, 1, 1);
    top->addWidget(m_chkTiraAcentos, 1, 3);
    top->setColumnStretch(3, 1);
    layout->addLayout(top);

    m_lista = new wd::forms::ListView(this);
    m_lista->setObjectName(QStringLiteral("lvwLista"));
    m_lista->setFullRowSelect(true);
    m_lista->setGridLines(true);
    m_lista->setHideSelection(false);
    layout->addWidget(m_lista, 1);

    auto *bottom = new QHBoxLayout;
    m_lblEncontrados = new QLabel(this);
    m_lblEncontrados->setObjectName(QStringLiteral("lblEncontrados"));
    m_cmdSelecionar = new QPushButton(QStringLiteral("&Selecionar"), this);
    m_cmdSelecionar->setObjectName(QStringLiteral("cmdSelecionar"));
    m_cmdFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    m_cmdFechar->setObjectName(QStringLiteral("cmdFechar"));
    bottom->addWidget(m_lblEncontrados, 1);
    bottom->addWidget(m_cmdSelecionar);
    bottom->addWidget(m_cmdFechar);
    layout->addLayout(bottom);

    setCancelButton(m_cmdFechar);
    wd::forms::resizeTwips(*this, 9600, 6000);

    wd::forms::onClick(m_cmdSelecionar, [this] { selecionar(); });
    wd::forms::onClick(m_cmdFechar, [this] { fechar(); });
    connect(m_lista, &wd::forms::ListView::dblClick, this, [this] { selecionar(); });
    connect(m_lista, &wd::forms::ListView::columnClick, this, [this](int column) {
        auto &services = searchGridServices();
        if (services.sortOnHeader)
            services.sortOnHeader(*m_lista, column);
        else
            defaultSortOnHeader(*m_lista, column);
    });
    wd::forms::onKeyPress(m_lista, [this](int &key) {
        if (key == 13) {
            key = 0;
            selecionar();
        }
    });
    wd::forms::onKeyPress(m_txtChave, [this](int &key) {
        if (key == 13) {
            key = 0;
            pesquisar();
        }
    });
    auto checkMenu = [this](bool withMouse) {
        if (!m_lista->checkboxes())
            return;
        auto &services = searchGridServices();
        if (services.invertChecks)
            services.invertChecks(*m_lista, withMouse);
        else
            defaultInvertChecks(*m_lista);
    };
    wd::forms::onKeyUp(m_lista, [checkMenu](int &keyCode, int) {
        if (keyCode == 93)
            checkMenu(false);
    });
    m_lista->viewport()->installEventFilter(new wpesquisa_nova::RightButtonRelease(m_lista, [checkMenu] { checkMenu(true); }));
    connect(m_chkTiraAcentos, &QCheckBox::toggled, this, [](bool on) {
        if (auto &save = searchGridServices().saveIgnoreAccents)
            save(on);
    });
}

wd::Variant WPesquisaNOVA::Pesquisa(const QString &strChavePesquisa, const QString &strCampoPesquisa,
                                    const QString &strLVWCampos, const QString &strTabelaBase_,
                                    const QString &strSelect_, const QString &strWhereBase_,
                                    const QString &strOrder_, const QList<QStringList> &strCampos_,
                                    QList<wd::Variant> &varRetorno, const wd::ado::Connection *ConnLigacao_,
                                    const QString &strFormCaption, bool blnMultiSeleccao)
{
    auto &services = searchGridServices();
    load();
    m_select = strSelect_;
    m_baseTable = strTabelaBase_;
    m_whereBase = strWhereBase_;
    m_order = strOrder_;
    m_fields = strCampos_;
    if (ConnLigacao_)
        m_connection = *ConnLigacao_;
    else
        m_connection = services.companyConnection ? services.companyConnection() : wd::gConnEmpresa();
    setCaption(strFormCaption.isEmpty() ? wpesquisa_nova::ownCaption() : strFormCaption);

    if (services.buildColumns)
        services.buildColumns(*m_lista, strLVWCampos);
    else
        defaultBuildColumns(*m_lista, strLVWCampos);
    m_lista->setCheckboxes(blnMultiSeleccao);
    m_lista->setToolTip(blnMultiSeleccao ? QStringLiteral("Permite Multi-Seleccção") : QString());

    {
        const QSignalBlocker block(m_cboCampos);
        m_cboCampos->clear();
        m_comboRows.clear();
        int preselect = -1;
        for (int i = 1; i < m_fields.size(); ++i) {
            const QString caption = m_fields[i].value(1);
            if (caption.trimmed().isEmpty())
                continue;
            if (preselect < 0 && wpesquisa_nova::sameField(m_fields[i].value(0), strCampoPesquisa, m_baseTable))
                preselect = m_cboCampos->count();
            m_cboCampos->addItem(caption);
            m_comboRows << i;
        }
        m_cboCampos->setCurrentIndex(preselect);
    }
    const bool searchable = !m_comboRows.isEmpty();
    for (QWidget *w : {static_cast<QWidget *>(m_cboCampos), static_cast<QWidget *>(m_txtChave),
                       static_cast<QWidget *>(m_lblChave), static_cast<QWidget *>(m_lblCampos)})
        w->setVisible(searchable);
    m_txtChave->setText(strChavePesquisa);
    m_txtRegistos->setValue(wpesquisa_nova::rowLimitSetting());
    {
        const QSignalBlocker block(m_chkTiraAcentos);
        m_chkTiraAcentos->setChecked(services.loadIgnoreAccents ? services.loadIgnoreAccents() : false);
    }

    pesquisar();
    wpesquisa_nova::widenToColumns(*this, *m_lista);
    showForm(wd::forms::ShowMode::Modal);

    writeResult(varRetorno);
    unload();
    return {};
}

void WPesquisaNOVA::pesquisar()
{
    SearchQueryParts parts;
    parts.select = m_select;
    parts.baseTable = m_baseTable;
    parts.whereBase = m_whereBase;
    parts.order = m_order;
    const int entry = m_cboCampos->currentIndex();
    if (entry >= 0 && entry < m_comboRows.size())
        parts.keyField = m_fields[m_comboRows[entry]].value(0);
    parts.key = m_txtChave->text();
    parts.ignoreAccents = m_chkTiraAcentos->isChecked();
    parts.rowLimit = m_txtRegistos->value();
    const bool procedure = isProcedureSource(m_select);
    m_lastQuery = procedure ? m_select.trimmed() : buildSearchQuery(parts);

    const wd::forms::SavedMousePointer busy(wd::forms::MousePointer::Hourglass);
    m_lista->clearItems();
    try {
        wd::ado::Recordset rs;
        if (procedure) {
            // A procedure's rows, filtered here with the same rules as the query.
            rs.Open(m_lastQuery, m_connection, wd::ado::adOpenForwardOnly, wd::ado::adLockReadOnly,
                    wd::ado::adCmdStoredProc);
            RowFilter filter;
            filter.field = wpesquisa_nova::recordFieldName(parts.keyField);
            filter.key = parts.key;
            filter.ignoreAccents = parts.ignoreAccents;
            filter.limit = parts.rowLimit;
            fillList(rs, &filter);
        } else {
            rs.Open(m_lastQuery, m_connection, wd::ado::adOpenForwardOnly, wd::ado::adLockReadOnly);
            fillList(rs, nullptr);
        }
    } catch (const wd::RtError &error) {
        auto &services = searchGridServices();
        if (services.reportError)
            services.reportError(error, caption(), QStringLiteral("Carregar Grelha"));
        else
            defaultReportError(error, caption(), QStringLiteral("Carregar Grelha"));
    }
    if (m_lista->itemCount() > 0 && m_lista->selectedItem() == 0)
        m_lista->setSelectedItem(1);
    m_lista->refresh();
    wpesquisa_nova::columnsUncut(*m_lista);
    m_lblEncontrados->setText(QString::number(m_lista->itemCount()) + QStringLiteral(" registo(s)"));
}

void WPesquisaNOVA::fillList(wd::ado::Recordset &rs, const RowFilter *filter)
{
    const int columns = std::min<int>(m_fields.size() - 1, m_lista->columnHeaderCount());
    enum class Show { Text, Date, Amount, None };
    QList<Show> shows;
    std::vector<std::optional<wd::ado::Field>> fields;
    for (int k = 1; k <= columns; ++k) {
        const QString name = wpesquisa_nova::recordFieldName(wpesquisa_nova::shownField(m_fields[k]));
        if (name.isEmpty()) {
            shows << Show::None;
            fields.emplace_back();
            continue;
        }
        const QString key = m_lista->columnKey(k);
        shows << (key.startsWith(QLatin1String("Data_")) ? Show::Date
                  : key.startsWith(QLatin1String("Valor_")) ? Show::Amount : Show::Text);
        fields.emplace_back(rs.Fields(name));
    }
    auto &services = searchGridServices();
    const int decimals = services.decimalPlaces ? services.decimalPlaces() : 2;
    std::optional<wd::ado::Field> filterField;
    if (filter && !filter->key.trimmed().isEmpty() && !filter->field.isEmpty())
        filterField.emplace(rs.Fields(filter->field));
    while (!rs.Eof()) {
        if (filter && m_lista->itemCount() >= filter->limit)
            break;
        if (filterField && !keyMatches(filterField->Value().toStringOrEmpty(), filter->key, filter->ignoreAccents)) {
            rs.MoveNext();
            continue;
        }
        const int item = m_lista->addItem();
        for (int k = 1; k <= columns; ++k) {
            const Show show = shows[k - 1];
            if (show == Show::None)
                continue;
            const wd::Variant value = fields[k - 1]->Value();
            QString text;
            if (value.isNull() || value.isEmpty())
                text.clear();
            else if (show == Show::Date)
                text = value.toDate().toDmy();
            else if (show == Show::Amount)
                text = wd::gEDiv().FDNum(value.toCurrency(), decimals).trimmed();
            else
                text = value.toString();
            if (k == 1)
                m_lista->setText(item, text);
            else
                m_lista->setSubItem(item, k - 1, text);
        }
        rs.MoveNext();
    }
}

void WPesquisaNOVA::selecionar()
{
    if (m_lista->itemCount() > 0)
        hide();
}

void WPesquisaNOVA::fechar()
{
    m_lista->clearItems();
    hide();
}

void WPesquisaNOVA::onQueryUnload(bool &cancel, wd::forms::UnloadMode mode)
{
    // The close box is "&Fechar": nothing chosen; Pesquisa unloads the window.
    if (mode == wd::forms::UnloadMode::FormControlMenu && isShownModal()) {
        cancel = true;
        fechar();
    }
}

void WPesquisaNOVA::writeResult(QList<wd::Variant> &varRetorno) const
{
    for (int i = 1; i < varRetorno.size(); ++i)
        varRetorno[i] = wd::Variant();
    const int count = m_lista->itemCount();
    if (count == 0)
        return;
    const int columns = m_lista->columnHeaderCount();
    const int last = std::min<int>(8, varRetorno.size() - 1);
    if (!m_lista->checkboxes()) {
        const int item = m_lista->selectedItem();
        if (item == 0)
            return;
        for (int i = 1; i <= last && i <= columns; ++i)
            varRetorno[i] = m_lista->cellText(item, i);
        return;
    }
    QList<int> ticked;
    for (int item = 1; item <= count; ++item)
        if (m_lista->isChecked(item))
            ticked << item;
    if (ticked.isEmpty())
        return;
    for (int i = 1; i <= last && i <= columns; ++i) {
        QString joined;
        for (int item : ticked)
            joined += m_lista->cellText(item, i) + QLatin1Char(';');
        if (ticked.size() == 1)
            joined.chop(1);
        varRetorno[i] = joined;
    }
}

} // namespace wd::ui
