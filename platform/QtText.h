#pragma once
// Conversions between the program's text (GBK bytes) and the toolkit's strings.
#include <QString>
#include <string>

QString ToQt(const std::string& gbk);
std::string FromQt(const QString& text);
