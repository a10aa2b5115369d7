#include "CommandLine.h"

#include "ToolText.h"

#include <algorithm>

// lupdate finds the errors' patterns by this mark; Tools::tr translates them.
#define QT_TRANSLATE_NOOP(context, source) source

CommandLine::CommandLine(std::vector<Option> options)
    : m_options(std::move(options))
    , m_set(m_options.size(), false)
    , m_values(m_options.size())
{
}

int CommandLine::find(const std::string &name) const
{
    for (std::size_t i = 0; i < m_options.size(); ++i) {
        const auto &names = m_options[i].names;
        if (std::find(names.begin(), names.end(), name) != names.end())
            return int(i);
    }
    return -1;
}

bool CommandLine::registerFound(const std::string &name)
{
    const int index = find(name);
    if (index < 0) {
        m_unknown.push_back(name);
        return false;
    }
    m_set[std::size_t(index)] = true;
    return true;
}

// The value of option `name`, found in `argument`: after its '=' or, without
// one, the next argument.
bool CommandLine::takeValue(const std::string &name, const std::string &argument, std::size_t &next,
                            const std::vector<std::string> &arguments)
{
    const int index = find(name);
    if (index < 0)
        return true;
    const std::size_t assign = argument.find('=');
    if (m_options[std::size_t(index)].takesValue) {
        if (assign == std::string::npos) {
            ++next;
            if (next == arguments.size()) {
                m_error = {QT_TRANSLATE_NOOP("Tools", "Missing value after '%1'."), argument};
                return false;
            }
            m_values[std::size_t(index)].push_back(arguments[next]);
        } else {
            m_values[std::size_t(index)].push_back(argument.substr(assign + 1));
        }
    } else if (assign != std::string::npos) {
        m_error = {QT_TRANSLATE_NOOP("Tools", "Unexpected value after '%1'."), argument.substr(0, assign)};
        return false;
    }
    return true;
}

bool CommandLine::parse(const std::vector<std::string> &arguments)
{
    bool error = false;
    bool positionalOnly = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (positionalOnly) {
            m_positional.push_back(argument);
        } else if (argument.starts_with("--")) {
            if (argument.size() > 2) {
                const std::string name = argument.substr(2, argument.find('=') - 2);
                if (!registerFound(name) || !takeValue(name, argument, i, arguments))
                    error = true;
            } else {
                positionalOnly = true;
            }
        } else if (argument.starts_with('-')) {
            if (argument.size() == 1) {  // a lone dash: standard input, as a file name
                m_positional.push_back(argument);
                continue;
            }
            // Short options, several in one argument ("-fh"); one that takes
            // a value takes the rest of the argument, or the next one.
            std::string name;
            bool valueFound = false;
            for (std::size_t at = 1; at < argument.size(); ++at) {
                name = argument.substr(at, 1);
                if (!registerFound(name)) {
                    error = true;
                    continue;
                }
                const std::size_t index = std::size_t(find(name));
                if (m_options[index].takesValue) {
                    if (at + 1 < argument.size()) {
                        if (argument[at + 1] == '=')
                            ++at;
                        m_values[index].push_back(argument.substr(at + 1));
                        valueFound = true;
                    }
                    break;
                }
                if (at + 1 < argument.size() && argument[at + 1] == '=')
                    break;
            }
            if (!valueFound && !takeValue(name, argument, i, arguments))
                error = true;
        } else {
            m_positional.push_back(argument);
        }
    }
    return !error;
}

std::string CommandLine::errorText() const
{
    Error error = m_error;
    if (!error.pattern && m_unknown.size() == 1) {
        error = {QT_TRANSLATE_NOOP("Tools", "Unknown option '%1'."), m_unknown.front()};
    } else if (!error.pattern && m_unknown.size() > 1) {
        error.pattern = QT_TRANSLATE_NOOP("Tools", "Unknown options: %1.");
        for (const std::string &name : m_unknown)
            error.argument += (error.argument.empty() ? "" : ", ") + name;
    }
    if (!error.pattern)
        return {};
    return Tools::tr(error.pattern).arg(error.argument);
}

bool CommandLine::isSet(const std::string &name) const
{
    const int index = find(name);
    return index >= 0 && m_set[std::size_t(index)];
}

std::string CommandLine::value(const std::string &name) const
{
    const int index = find(name);
    if (index < 0 || m_values[std::size_t(index)].empty())
        return {};
    return m_values[std::size_t(index)].back();
}

std::vector<std::string> CommandLine::values(const std::string &name) const
{
    const int index = find(name);
    return index < 0 ? std::vector<std::string>() : m_values[std::size_t(index)];
}
