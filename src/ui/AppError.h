#pragma once

#include <QString>

#include <exception>

// The one failure type of the program: a number and a German description, plus the
// file concerned where there is one. Handlers either trap it themselves or let it
// reach the central report.
class AppError : public std::exception {
public:
    enum Code {
        FileNotFound = 53,
        PermissionDenied = 70,
        FileAccess = 75,
        PathNotFound = 76,
        InvalidFormat = 321,
        InvalidPicture = 481,
        PrinterError = 482,
        Cancel = 32755,
    };

    AppError(int number, QString description, QString file = {});

    int number() const { return number_; }
    const QString& description() const { return description_; }
    const QString& file() const { return file_; }
    const char* what() const noexcept override { return utf8_.constData(); }

    static AppError fileNotFound(const QString& file);
    static AppError fileAccess(const QString& file);
    static AppError invalidPicture(const QString& file);
    static AppError invalidFormat(const QString& file, const QString& detail = {});
    static AppError cancelled();

private:
    int number_;
    QString description_;
    QString file_;
    QByteArray utf8_;
};
