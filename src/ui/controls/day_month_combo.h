#pragma once

#include "platform/runtime/variant.h"

#include <QFont>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class QComboBox;

namespace wd::ui {

class PropertyBag;

// A drop-down list of fixed names whose value is the chosen entry's number
// (1 to the count); the common part of the month and week-day combos.
class NumberedNameCombo : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qint32 Forecor READ Forecor WRITE setForecor)
    Q_PROPERTY(qint32 Backcor READ Backcor WRITE setBackcor)
    Q_PROPERTY(qint32 BackColor READ Backcor WRITE setBackcor)
    Q_PROPERTY(bool Acesso READ Acesso WRITE setAcesso)
    Q_PROPERTY(QFont Fonte READ Fonte WRITE setFonte)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledState)
public:
    // The chosen entry's number, or Empty when none is chosen.
    Variant number() const;
    // 1..count chooses that entry; anything else the first.
    void setNumber(const Variant &value);
    // The chosen entry's text, or Empty.
    Variant name() const;

    qint32 Forecor() const { return m_forecor; }
    void setForecor(qint32 bgr);
    qint32 Backcor() const { return m_backcor; }
    void setBackcor(qint32 bgr);
    bool Acesso() const { return isEnabled(); }
    void setAcesso(bool on) { setEnabled(on); }
    bool Enabled() const { return isEnabled(); }
    void setEnabledState(bool on) { setEnabled(on); }
    QFont Fonte() const;
    void setFonte(const QFont &font);
    void Refresh() { update(); }
    void SetFocus();

    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;

    QComboBox *list() const { return m_combo; }

Q_SIGNALS:
    void KeyPress(int &keyAscii);

protected:
    NumberedNameCombo(const QStringList &names, const QString &valueName, int widthTwips, QWidget *parent);
    virtual int currentDefault() const = 0; // the saved value's default, from the clock
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyColours();
    QComboBox *m_combo;
    QString m_valueName;
    qint32 m_forecor = 0;
    qint32 m_backcor = 0xFFFFFF;
};

// The twelve months, "Janeiro" to "Dezembro"; Mes 1 to 12.
class ComboMes : public NumberedNameCombo {
    Q_OBJECT
    Q_PROPERTY(QVariant Mes READ mesProperty WRITE setMesProperty)
    Q_PROPERTY(QString DMes READ dmesProperty)
public:
    explicit ComboMes(QWidget *parent = nullptr);
    Variant Mes() const { return number(); }
    void setMes(const Variant &value) { setNumber(value); }
    Variant DMes() const { return name(); }
    void setDMes(const Variant &) {} // accepted, no effect
    QVariant mesProperty() const;
    void setMesProperty(const QVariant &v);
    QString dmesProperty() const { return name().toStringOrEmpty(); }

protected:
    int currentDefault() const override;
};

// The seven week days, "Domingo" to "Sábado"; Dia 1 (Sunday) to 7.
class ComboSem : public NumberedNameCombo {
    Q_OBJECT
    Q_PROPERTY(QVariant Dia READ diaProperty WRITE setDiaProperty)
    Q_PROPERTY(QString dsemana READ dsemanaProperty)
public:
    explicit ComboSem(QWidget *parent = nullptr);
    Variant Dia() const { return number(); }
    void setDia(const Variant &value) { setNumber(value); }
    Variant dsemana() const { return name(); }
    void setDsemana(const Variant &) {} // accepted, no effect
    QVariant diaProperty() const;
    void setDiaProperty(const QVariant &v);
    QString dsemanaProperty() const { return name().toStringOrEmpty(); }

protected:
    int currentDefault() const override;
};

} // namespace wd::ui
