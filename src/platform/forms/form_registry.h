#pragma once

#include "platform/forms/form.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace wd::forms {

// The forms' global references, one per form name: the first use creates and
// loads the form, Unload releases it (the form is deleted once control
// returns to the event loop) and the next use loads a fresh one.
class FormRegistry {
public:
    static FormRegistry &instance();
    ~FormRegistry();

    template <class F> F &get()
    {
        const QString name = QString::fromLatin1(F::FormName);
        if (auto *loaded = dynamic_cast<F *>(find(name)))
            return *loaded;
        auto form = std::make_unique<F>();
        F &ref = *form;
        adopt(std::move(form));
        ref.load();
        return ref;
    }

    // Takes a form created elsewhere as its name's global reference.
    void adopt(std::unique_ptr<Form> form);
    // The loaded form of that name (without regard to case), or nullptr.
    Form *find(const QString &formName) const;
    bool isLoaded(const QString &formName) const { return find(formName) != nullptr; }
    // Loaded forms in the order they were loaded (the run time's Forms).
    QList<Form *> forms() const;
    // Drops the global reference of an unloaded form and deletes it later;
    // a form the registry does not hold is left to its owner.
    void release(Form *form);
    // Deletes every form at once, without their events (end of a test, end
    // of the program).
    void clear();

private:
    FormRegistry() = default;
    std::vector<std::unique_ptr<Form>> m_forms;
};

// The form's global reference: wd::forms::global<FrmExemplo>().show...
template <class F> F &global() { return FormRegistry::instance().get<F>(); }
inline bool isLoaded(const QString &formName) { return FormRegistry::instance().isLoaded(formName); }

} // namespace wd::forms
