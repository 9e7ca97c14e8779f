#pragma once

#include "project/Operator.h"

// A fixture's setup acting as the super user (operators are only added by someone allowed to), with
// whoever was logged in before back afterwards.
class TAsSuperUser
{
public:
    TAsSuperUser() : m_saved(CurrentOperator())
    {
        CurrentOperator() = TOperator();
        CurrentOperator().LoginId = TOperator::SuperUser;
    }
    ~TAsSuperUser() { CurrentOperator() = m_saved; }
    TAsSuperUser(const TAsSuperUser&) = delete;
    TAsSuperUser& operator=(const TAsSuperUser&) = delete;

private:
    TOperator m_saved;
};
