#pragma once
// The messages Qt prints while an object of this type lives (its warnings
// on the terminal), passed on to the handler before it as well.

#include <QString>
#include <QStringList>
#include <QtGlobal>

class QtMessages {
public:
    QtMessages() : FPrevious(qInstallMessageHandler(&Record)) { Current = this; }
    ~QtMessages()
    {
        qInstallMessageHandler(FPrevious);
        Current = nullptr;
    }
    QtMessages(const QtMessages &) = delete;
    QtMessages &operator=(const QtMessages &) = delete;

    const QStringList &Texts() const { return FTexts; }

private:
    static void Record(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        Current->FTexts << text;
        if (Current->FPrevious)
            Current->FPrevious(type, context, text);
    }
    static inline QtMessages *Current = nullptr;
    QtMessageHandler FPrevious;
    QStringList FTexts;
};
