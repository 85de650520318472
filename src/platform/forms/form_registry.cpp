#include "platform/forms/form_registry.h"

#include <QApplication>
#include <QMdiSubWindow>

namespace wd::forms {

FormRegistry &FormRegistry::instance()
{
    static FormRegistry registry;
    return registry;
}

FormRegistry::~FormRegistry()
{
    // After the application has gone, widgets can no longer be deleted.
    if (!qApp)
        for (auto &form : m_forms)
            (void)form.release();
}

void FormRegistry::adopt(std::unique_ptr<Form> form)
{
    if (!form)
        return;
    if (Form *same = find(form->formName()))
        release(same);
    m_forms.push_back(std::move(form));
}

Form *FormRegistry::find(const QString &formName) const
{
    for (const auto &form : m_forms)
        if (form->formName().compare(formName, Qt::CaseInsensitive) == 0)
            return form.get();
    return nullptr;
}

QList<Form *> FormRegistry::forms() const
{
    QList<Form *> list;
    for (const auto &form : m_forms)
        list.append(form.get());
    return list;
}

void FormRegistry::release(Form *form)
{
    for (auto it = m_forms.begin(); it != m_forms.end(); ++it) {
        if (it->get() != form)
            continue;
        Form *gone = it->release();
        m_forms.erase(it);
        // Deleted once control is back in the event loop: Unload is often
        // called from the form's own handlers.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(gone->parentWidget()))
            sub->deleteLater();
        else
            gone->deleteLater();
        return;
    }
}

void FormRegistry::clear()
{
    std::vector<std::unique_ptr<Form>> forms;
    forms.swap(m_forms);
    for (auto &form : forms) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget())) {
            (void)form.release();
            delete sub; // the frame's own window, which holds the form
        }
    }
    forms.clear();
}

} // namespace wd::forms
