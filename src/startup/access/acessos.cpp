#include "startup/access/acessos.h"

#include "platform/app_info.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "startup/access/menu_forms.h"

#include <QAbstractButton>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace wd::startup {

namespace acessos {
namespace {

QString &utilizadorEditor()
{
    static QString u;
    return u;
}

QStringList botoesRegistados(const QString &nomeForm)
{
    const FormularioMenu *f = RegistoFormulariosMenu::instance().procura(nomeForm);
    return f ? f->botoes : QStringList{};
}

void aplicaAcessosBotoes(wd::forms::Form &form, const QString &chaveForm, const QHash<QString, wd::Variant> &linhas)
{
    for (QAbstractButton *b : form.findChildren<QAbstractButton *>()) {
        if (!b->objectName().startsWith(QLatin1String("cmd"), Qt::CaseInsensitive) || wd::forms::formOf(b) != &form)
            continue;
        if (botaoSemAcessos(b->text()))
            continue;
        const auto it = linhas.constFind((chaveForm + b->objectName()).toUpper());
        b->setEnabled(it != linhas.constEnd() && valorConcedeAcesso(it.value()));
    }
}

void mostra(wd::forms::Form &form)
{
    form.setMdiChild(true);
    form.showForm();
    form.setZOrder(0);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form.parentWidget())) {
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    }
}

} // namespace

QHash<QString, wd::Variant> linhasDoUtilizador(wd::ado::Connection &conn, const QString &utilizador)
{
    QHash<QString, wd::Variant> linhas;
    wd::ado::Recordset rs;
    rs.Open(QStringLiteral("Select Chave, Value from acessos With (NoLock) where Utilizador=") + wd::db::sqlQuote(utilizador),
            conn, wd::ado::adOpenForwardOnly, wd::ado::adLockReadOnly);
    while (!rs.Eof()) {
        const QString chave = rs.Fields(0).Value().toStringOrEmpty().toUpper();
        if (!linhas.contains(chave))
            linhas.insert(chave, rs.Fields(1).Value());
        rs.MoveNext();
    }
    return linhas;
}

void insereLinha(wd::ado::Connection &conn, const QString &utilizador, const QString &chave, int valor)
{
    conn.Execute(QStringLiteral("Insert Into acessos (Utilizador, Chave, Value) Values (") + wd::db::sqlQuote(utilizador)
                     + QStringLiteral(", ") + wd::db::sqlQuote(chave) + QStringLiteral(", ")
                     + wd::db::sqlNumber(qint64(valor)) + QStringLiteral(")"),
                 nullptr, wd::ado::adExecuteNoRecords);
}

} // namespace acessos

bool utilizadorReservado(const QString &utilizador)
{
    const QString u = utilizador.trimmed();
    return u == QLatin1String("00") || u == QLatin1String("01");
}

bool valorConcedeAcesso(const wd::Variant &valor)
{
    if (valor.isNull() || valor.isEmpty() || !valor.isNumeric())
        return false;
    try {
        return valor.toDouble() == 1.0;
    } catch (const std::exception &) {
        return false;
    }
}

QString chaveAcessoPrograma() { return wd::appName(); }

QString chaveAcessoForm(const QString &nomeForm, const QString &caption) { return wd::appName() + nomeForm + caption; }

bool botaoSemAcessos(const QString &caption)
{
    QString c = caption;
    c.remove(QLatin1Char('&'));
    c = c.trimmed().toUpper();
    static const char *const prefixos[] = {"FECHA", "CANCEL", "VOLTA", "SAI", "..."};
    for (const char *p : prefixos) {
        if (c.startsWith(QLatin1String(p)))
            return true;
    }
    return false;
}

namespace frmAcessos {

void Utilizador(const QString &utilizador) { acessos::utilizadorEditor() = utilizador; }
QString utilizador() { return acessos::utilizadorEditor(); }

bool FormAcessos(wd::ado::Connection &conn, const std::function<wd::forms::Form &()> &abre,
                 const QString &utilizador, const QString &caption, const QString &nomeForm, bool mostra)
{
    using namespace acessos;
    if (!abre)
        return false;
    if (utilizadorReservado(utilizador)) {
        wd::forms::Form &form = abre();
        if (mostra)
            acessos::mostra(form);
        return true;
    }
    const QString chave = chaveAcessoForm(nomeForm, caption);
    QHash<QString, wd::Variant> linhas;
    try {
        linhas = linhasDoUtilizador(conn, utilizador);
        const auto it = linhas.constFind(chave.toUpper());
        if (it == linhas.constEnd()) {
            // First use by this user: the rows are made, denied, for an administrator to grant.
            insereLinha(conn, utilizador, chave, 0);
            for (const QString &b : botoesRegistados(nomeForm)) {
                if (!linhas.contains((chave + b).toUpper()))
                    insereLinha(conn, utilizador, chave + b, 0);
            }
            return false;
        }
        if (!valorConcedeAcesso(it.value()))
            return false;
    } catch (const std::exception &) {
        return false;
    }
    wd::forms::Form &form = abre();
    aplicaAcessosBotoes(form, chave, linhas);
    if (mostra)
        acessos::mostra(form);
    return true;
}

int CriaTodososAcessos(wd::ado::Connection &conn, const QString &utilizador, int valor)
{
    using namespace acessos;
    Q_UNUSED(valor)
    if (utilizadorReservado(utilizador))
        return 0;
    int novas = 0;
    QHash<QString, wd::Variant> linhas = linhasDoUtilizador(conn, utilizador);
    auto acrescenta = [&](const QString &chave, int v) {
        if (linhas.contains(chave.toUpper()))
            return;
        insereLinha(conn, utilizador, chave, v);
        linhas.insert(chave.toUpper(), wd::Variant(v));
        ++novas;
    };
    acrescenta(chaveAcessoPrograma(), 0);
    for (const EntradaMenu &e : formulariosComAcessos()) {
        const QString chave = chaveAcessoForm(e.nomeForm, e.caption);
        acrescenta(chave, 1);
        for (const QString &b : botoesRegistados(e.nomeForm))
            acrescenta(chave + b, 1);
    }
    return novas;
}

bool AcessoPrograma(wd::ado::Connection &conn, const QString &utilizador)
{
    if (utilizadorReservado(utilizador))
        return true;
    try {
        const auto linhas = acessos::linhasDoUtilizador(conn, utilizador);
        const auto it = linhas.constFind(chaveAcessoPrograma().toUpper());
        if (it == linhas.constEnd())
            return false;
        // Unlike a form's or a button's, the program's row denies only with 0
        // (or no number at all).
        bool numero = false;
        const double v = it.value().toStringOrEmpty().trimmed().toDouble(&numero);
        return numero && v != 0.0;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace frmAcessos

} // namespace wd::startup
