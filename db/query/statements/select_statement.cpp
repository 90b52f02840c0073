// The SELECT statement and the query expressions made of them. What the
// parser accepts ([ ] optional, { } repeated, capitals reserved words;
// condition and value as the expression parser reads them):
//
//   query     = term { ( UNION | EXCEPT | MINUS ) set-opts term } [ order-by ]
//   term      = primary { INTERSECT set-opts primary }
//   primary   = "(" query ")" | select
//   set-opts  = [ ALL ] [ CORRESPONDING [ BY "(" name { "," name } ")" ] ]
//   select    = SELECT [ ALL | DISTINCT ] [ TOP n [ "," first ] ] ( "*" | item { "," item } )
//               [ INTO [ MEMORY [ IMMEDIATE ] ] [ database "." ] table ]
//               FROM from { "," from } [ WHERE condition ] [ GROUP BY column { "," column } ]
//               [ HAVING condition ] [ order-by ]
//   item      = table "." "*" | value [ [ AS ] alias ]
//   from      = ref { [ CROSS | [ NATURAL ] [ LEFT | RIGHT | FULL | INNER ] [ OUTER ] ] JOIN ref
//                     [ ON condition | USING "(" column { "," column } ")" ] }
//   ref       = "(" from ")" [ [ AS ] alias ] | query
//             | [ MEMORY ] [ database "." ] table [ [ AS ] alias ] [ PASSWORD 'password' ]
//   order-by  = ORDER BY key [ ASC | DESC ] { "," key [ ASC | DESC ] }
//   key       = [ table "." ] column | number of a result column, from 1
//
// n and first are integers or parameters.

#include "db/query/statements/select_statement.h"

#include "db/access/cursor.h"
#include "db/access/database.h"
#include "db/access/table.h"
#include "db/sql/expr_operands.h"
#include "db/sql/expression.h"
#include "db/query/operators/ao_set.h"
#include "db/query/operators/filter_parts.h"
#include "db/query/statements/expr_subquery.h"
#include "db/query/query.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/same_text.h"
#include "platform/locale/cp1252.h"
#include "platform/sync/sync.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// Turns SQL text into a tree of SELECT blocks joined by set operations, turns that tree into
// operators, and runs them under table locks. Parsing moves one shared lexer through nested
// statements, each with its own current token, which has to be read again after a nested parse.
// Building starts at the FROM items and adds joins, filters, grouping, result columns, order and
// row limits on top. A build uses up the parsed conditions, because their parts move into the
// operators. A statement can therefore be built again only from copies taken before its first
// build, or by parsing its text again. Between runs a tree may instead be parked and resumed, and
// if that fails it is released and rebuilt.
bool IsStar(const TToken &Token) { return Token.TokenType == tktString && Token.Text == "*"; }

// Only bare digits count, so in ORDER BY the text "2" is a column position, while "-1", "1.5" and
// the empty text are looked up as column names.
bool IsInteger(std::string_view Text)
{
    return !Text.empty() && std::all_of(Text.begin(), Text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Builds the semicolon-separated list that SetIndex is given: {"Name", "Age"} becomes "Name;Age",
// and no names give the empty text. The separator depends on whether anything has been written
// yet, so no semicolon comes first.
std::string JoinNames(const std::vector<std::string> &Names)
{
    std::string joined;
    for (const std::string &name : Names)
        joined += (joined.empty() ? "" : ";") + name;
    return joined;
}

// Lets ParseTableReference refuse a join word where a table name is due. OUTER, ON and USING are
// not in the list and so do not count as the start of a join here.
bool IsJoinWord(const TToken &Token)
{
    for (TReservedWord w : {rwCROSS, rwNATURAL, rwINNER, rwLEFT, rwRIGHT, rwFULL, rwJOIN})
        if (IsReservedWord(Token, w))
            return true;
    return false;
}

} // namespace

// -- Parse structures

TKLDTableReference::TKLDTableReference() = default;
TKLDTableReference::~TKLDTableReference() = default;

// Turns this node into the join in place: what it held moves down into a new left child, and the
// caller's reference goes on naming the top of the tree. For a JOIN b ON .. JOIN c ON .., the
// first call makes the node (a, b) and the second makes it ((a, b), c).
void TKLDTableReference::MakeJoin(std::unique_ptr<TKLDTableReference> Right, TKLDJoinType JType,
                                  bool IsNatural, std::unique_ptr<std::vector<std::string>> Fields,
                                  std::unique_ptr<TKLDExpression> OnCondition)
{
    // Each field of the old node has to be carried over here. One added to the type but not to
    // this list would stay on the join and be missing from the table it belongs to.
    auto left = std::make_unique<TKLDTableReference>();
    left->TableType = TableType;
    left->DatabaseName = std::move(DatabaseName);
    left->TableName = std::move(TableName);
    left->Pseudonym = std::move(Pseudonym);
    left->Password = std::move(Password);
    left->InMemory = InMemory;
    left->NaturalJoin = NaturalJoin;
    left->JoinType = JoinType;
    left->LeftTable = std::move(LeftTable);
    left->RightTable = std::move(RightTable);
    left->UsingFields = std::move(UsingFields);
    left->SearchCondition = std::move(SearchCondition);
    left->SubQuery = std::move(SubQuery);
    left->ExternalDBToFree = std::move(ExternalDBToFree);
    // A moved-from string is valid but its content is unspecified, so the names are cleared by
    // hand. The moved unique_ptr members are null already.
    DatabaseName.clear();
    TableName.clear();
    Pseudonym.clear();
    Password.clear();
    InMemory = false;
    TableType = attJoinedTable;
    // Only now may the children be replaced: the old ones went into the new left node above, so a
    // node that was already a join keeps its subtree.
    LeftTable = std::move(left);
    RightTable = std::move(Right);
    JoinType = JType;
    NaturalJoin = IsNatural;
    UsingFields = std::move(Fields);
    SearchCondition = std::move(OnCondition);
}

TKLDQueryExprNode::TKLDQueryExprNode() = default;
TKLDQueryExprNode::~TKLDQueryExprNode() = default;

// Works in place as MakeJoin does: the node's old content becomes the left side and the node
// itself the new operation. Repeated calls therefore group from the left, and a UNION b EXCEPT c
// becomes ((a UNION b) EXCEPT c).
void TKLDQueryExprNode::AddNode(TKLDQueryExprType NewType, std::unique_ptr<TKLDQueryExprNode> RightNode,
                                bool bAll, bool bCorresponding,
                                std::unique_ptr<std::vector<std::string>> ColumnList)
{
    // The options move down with the operation they were written for. The ones passed in belong to
    // the new operation and are set only after the old ones are saved.
    auto left = std::make_unique<TKLDQueryExprNode>();
    left->NodeType = NodeType;
    left->Left = std::move(Left);
    left->Right = std::move(Right);
    left->All = All;
    left->Corresponding = Corresponding;
    left->CorrespondingFields = std::move(CorrespondingFields);
    left->SelectCommand = std::move(SelectCommand);
    NodeType = NewType;
    Left = std::move(left);
    Right = std::move(RightNode);
    All = bAll;
    Corresponding = bCorresponding;
    CorrespondingFields = std::move(ColumnList);
}

// Has a meaning only after a build, which empties the conditions it could place. A node that is
// not a SELECT got both its sides in AddNode, so neither is tested for null.
bool TKLDQueryExprNode::AllConditionsApplied() const
{
    if (NodeType == qetSelect)
        return SelectCommand->AllConditionsApplied();
    return Left->AllConditionsApplied() && Right->AllConditionsApplied();
}

// Finds an INTO in a block at any depth, so that TKLDSQLUnion::Parse can refuse it once set
// operations are involved.
bool TKLDQueryExprNode::HasInto() const
{
    if (NodeType == qetSelect)
        return !SelectCommand->IntoTable.empty();
    return Left->HasInto() || Right->HasInto();
}

// -- SELECT block: parsing

TKLDSQLSelect::~TKLDSQLSelect()
{
    // The tree reads the expressions and tables below: it goes first.
    FRootAO.reset();
}

namespace {

// Groups of the rows a condition picks from one table are read in the
// groups' order. When no index of the table gives that order, the picked
// rows are copied first, so that the index is built over them rather than
// over the whole table; groups on whole-number columns are sorted in memory
// from the table's own rows and need no copy.
bool GroupsNeedCopiedRows(TKLDAO &Source, const TKLDFieldItems &GroupByFields)
{
    TKLDTable *table = Source.ResultDataset();
    // Only a plain table can have an index that serves the groups. Other sources, and a query
    // without GROUP BY columns, need no copy on this account.
    if (!Source.FIsAOTable || !table || GroupByFields.empty())
        return false;
    TKLDStringList names;
    bool integral = true;
    for (const TKLDSelectListItem &item : GroupByFields) {
        std::vector<std::int32_t> found;
        // A column that is not found, or found more than once, names no single field to look for
        // in an index, so no copy is asked for.
        if (Source.FieldExists(item.FieldName, item.TableName, false, &found, false, false) != 1)
            return false;
        const TKLDFieldLink &link = Source.Link(found.front());
        names.push_back(link.FieldName);
        // The range test leans on the order of the field type enumeration: the whole-number types
        // have to stay between these two. A computed column does not count as whole-number here,
        // whatever its type.
        integral = integral && !link.IsExpression && link.FieldType >= aftShortint && link.FieldType <= aftAutoIncCardinal;
    }
    if (integral)
        return false;
    // The index has to cover all group columns, ascending and case-sensitive. For groups on a text
    // City and a whole number Age, City alone makes integral false, and an index on City and Age
    // with ASC and CASE for both is looked for.
    const TKLDStringList ascending(names.size(), "ASC"), cases(names.size(), "CASE");
    return !table->IndexExists(names, ascending, cases);
}

} // namespace

// Reads the number at the current token and moves past it. A parameter that has no value, or whose
// value is NULL, is refused with the caller's error just as a wrong token is.
std::int64_t TKLDSQLSelect::ParseTopNumber(const TKLDNativeError &NotInteger)
{
    std::int64_t n = 0;
    if (Token.TokenType == tktInt)
        n = std::stoll(Token.Text);
    else if (Token.TokenType == tktParameter && Token.ParamValue && !Token.ParamValue->IsNull()) {
        // The parameter's value is copied into the parse here, so a different value given later
        // would not reach it. The lexer is told that the parse now depends on a value.
        LLex->MarkValuesRead();
        n = Token.ParamValue->AsInt64();
    }
    else
        RaiseAtToken(NotInteger);
    ReadNextToken();
    return n;
}

// Reads the clauses in their fixed order. Each step leaves Token on the first token it did not
// use, which is how the next test sees its reserved word. What follows the block is not checked
// here, since it may be a set operation or a closing parenthesis that the caller reads.
void TKLDSQLSelect::Parse()
{
    const TKLDSubqueryParseScope subqueries(*LQuery);
    if (!ReadCurrentToken())
        throw EKLDException(kErrBlankSqlCommandInSQLSelectParse);
    if (!IsReservedWord(Token, rwSELECT))
        RaiseAtToken(kErrSqlTokenExpectedInSQLSelectParse);
    ReadNextToken();
    if (IsReservedWord(Token, rwALL)) {
        ReadNextToken();
    } else if (IsReservedWord(Token, rwDISTINCT)) {
        Distinct = true;
        ReadNextToken();
    }
    if (IsReservedWord(Token, rwTOP)) {
        ReadNextToken();
        // The count comes first and the starting row second: TOP 10, 5 sets TopRowCount to 10 and
        // FirstRowNo to 5. Without TOP, BuildAOTree sees a negative TopRowCount and adds no limit.
        TopRowCount = ParseTopNumber(kErrIntegerExpectedInSQLSelectParse);
        if (Token.TokenType == tktComma) {
            ReadNextToken();
            FirstRowNo = ParseTopNumber(kErrIntegerExpectedInSQLSelectParse2);
        }
    }
    ParseSelectList();
    if (IsReservedWord(Token, rwINTO))
        ParseInto();
    if (!IsReservedWord(Token, rwFROM))
        RaiseAtToken(kErrTokenFromExpectedInSQLSelectParse);
    ReadNextToken();
    ParseFromItem(kErrTableNameExpectedInSQLSelectParse);
    while (Token.TokenType == tktComma) {
        ReadNextToken();
        ParseFromItem(kErrTableNameExpectedInSQLSelectParse2);
    }
    if (IsReservedWord(Token, rwWHERE)) {
        ReadNextToken();
        SearchCondition = ParseCondition();
    }
    if (IsReservedWord(Token, rwGROUP)) {
        ReadNextToken();
        if (!IsReservedWord(Token, rwBY))
            RaiseAtToken(kErrTokenExpectedInSQLSelectParse);
        ReadNextToken();
        std::unique_ptr<TKLDFields> fields;
        ParseFieldList(fields);
        // Group columns are kept as select list items because the grouping operator and the
        // look-ups in BuildAOTree take them in that form. Only the table and column names are
        // filled in.
        for (const TKLDFieldRef &ref : *fields) {
            TKLDSelectListItem item;
            item.TableName = ref.TableName;
            item.FieldName = ref.FieldName;
            GroupByFields.push_back(item);
        }
        ReadCurrentToken();
    }
    if (IsReservedWord(Token, rwHAVING)) {
        ReadNextToken();
        HavingCondition = ParseCondition();
    }
    if (IsReservedWord(Token, rwORDER))
        ParseOrderByClause(OrderBySpecs);
    // With "*" there is no select list and so no alias to look for. Otherwise the list is complete
    // by now, and aliases used in WHERE and HAVING can be replaced by what they stand for; the ON
    // conditions had this done in ParseJoins.
    if (!AllFields) {
        if (SearchCondition)
            SearchCondition->ReplacePseudonyms(SelectList);
        if (HavingCondition)
            HavingCondition->ReplacePseudonyms(SelectList);
    }
}

// Reads a boolean expression that starts at the current token. The expression parser moves the
// lexer itself, so Token is out of date until it is read again. Without that, the clause tests in
// Parse would look at the condition's first token.
std::unique_ptr<TKLDExpression> TKLDSQLSelect::ParseCondition()
{
    auto expr = std::make_unique<TKLDExpression>();
    expr->ParseForBooleanExpression(&LQuery->ExprDataset(), *LLex);
    ReadCurrentToken();
    return expr;
}

void TKLDSQLSelect::ParseSelectList()
{
    // A lone star ends the list at once. After "*, Name" the comma is left as the current token,
    // and Parse raises its error there because it expects INTO or FROM.
    if (IsStar(Token)) {
        AllFields = true;
        ReadNextToken();
        return;
    }
    ParseSelectItem();
    while (Token.TokenType == tktComma) {
        ReadNextToken();
        ParseSelectItem();
    }
}

// Sorts an item into one of three kinds: "table.*", a plain column kept by its names, or an
// expression kept as a parsed tree. A column listed a second time is treated as an expression, so
// that it can carry a name of its own.
void TKLDSQLSelect::ParseSelectItem()
{
    TToken next, afterNext;
    LLex->LookNextToken(next);
    if (InTokenTypes(Token.TokenType, NameTokenTypes) && next.TokenType == tktDot) {
        // Name, dot and star lie at positions at, at + 1 and at + 2, so the third token has to be
        // looked at before the item's kind is known. The lexer is then set back, because an
        // ordinary "table.column" is read from its start by the expression parser.
        const std::int32_t at = LLex->GetCurrentTokenNo();
        LLex->SetCurrentTokenNo(at + 2, afterNext);
        LLex->SetCurrentTokenNo(at);
        if (IsStar(afterNext)) {
            TKLDSelectListItem item;
            item.AllFields = true;
            item.TableName = NameOfToken(Token);
            SelectList.push_back(item);
            // Steps over name, dot and star together and loads the token after the star, where the
            // caller looks for a comma.
            LLex->SetCurrentTokenNo(at + 3, Token);
            return;
        }
    }
    // Kept for the error below: once the expression parser has run, Token lies behind the place
    // where the expression should have begun.
    const TToken start = Token;
    auto expr = std::make_unique<TKLDExpression>();
    expr->FInMemory = LQuery->InMemory();
    expr->ParseForValueExpression(&LQuery->ExprDataset(), *LLex);
    ReadCurrentToken();
    if (expr->IsEmpty())
        RaiseAtToken(kErrExpressionExpectedInParseSelectItem, start);
    TKLDSelectListItem item;
    if (IsReservedWord(Token, rwAS)) {
        ReadNextToken();
        if (!InTokenTypes(Token.TokenType, TokenTypeSet({tktString, tktQuotedString, tktBracketedString})))
            RaiseAtToken(kErrFieldPseudonymExpectedInParseSelectItem);
        item.Pseudonym = Token.Text;
        // An alias may follow without AS. The star is kept out because it has the same token type
        // as an ordinary word and would otherwise be taken as the alias.
        ReadNextToken();
    } else if (InTokenTypes(Token.TokenType, TokenTypeSet({tktString, tktQuotedString, tktBracketedString})) &&
               !IsStar(Token)) {
        item.Pseudonym = Token.Text;
        ReadNextToken();
    }
    if (!expr->IsField()) {
        item.IsExpression = true;
        // The item only points to the expression and FSelectExprs owns it. Moving the unique_ptr
        // does not move the object, so the pointer stays good until that entry is replaced;
        // PrepareExpressionsForBuild then sets it anew.
        item.ValueExpr = expr.get();
        FSelectExprs.push_back(std::move(expr));
        SelectList.push_back(item);
        return;
    }
    std::string table, field;
    expr->GetFieldInfo(table, field);
    // Table and column are compared as written, so "Name" and "t.Name" are not seen as the same
    // column here even when they mean the same one.
    const auto duplicate = std::any_of(SelectList.begin(), SelectList.end(), [&](const TKLDSelectListItem &i) {
        return !i.IsExpression && !i.AllFields && SameText(i.FieldName, field) && SameText(i.TableName, table);
    });
    if (duplicate) {
        item.IsExpression = true;
        item.IsDuplicatedField = true;
        item.TableName = table;
        item.FieldName = field;
        if (item.Pseudonym.empty())
            for (int n = 1;; ++n) {
                // Numbers are tried from 1 until one is free among the items read so far of the
                // same table. SELECT Name, Name, Name gives Name, Name_1 and Name_2: for the third
                // item Name_1 is already the second one's alias. An alias written in the statement
                // is kept as it is.
                const std::string name = field + "_" + std::to_string(n);
                if (std::none_of(SelectList.begin(), SelectList.end(), [&](const TKLDSelectListItem &i) {
                        return SameText(i.TableName, table) &&
                               (SameText(i.FieldName, name) || SameText(i.Pseudonym, name));
                    })) {
                    item.Pseudonym = name;
                    break;
                }
            }
        item.ValueExpr = expr.get();
        FSelectExprs.push_back(std::move(expr));
        SelectList.push_back(item);
        return;
    }
    // Names are enough for a plain column, so its parsed expression is dropped when the method
    // returns.
    item.TableName = table;
    item.FieldName = field;
    SelectList.push_back(item);
}

// Called with INTO as the current token. MEMORY has to come before the name, and IMMEDIATE is
// looked for only after MEMORY.
void TKLDSQLSelect::ParseInto()
{
    ReadNextToken();
    if (IsReservedWord(Token, rwMEMORY)) {
        IntoMemoryClause = true;
        ReadNextToken();
        if (IsReservedWord(Token, rwIMMEDIATE)) {
            IntoImmediate = true;
            ReadNextToken();
        }
    }
    if (!InTokenTypes(Token.TokenType, NameTokenTypes))
        RaiseAtToken(kErrTableNameExpectedInParseInto);
    IntoTable = NameOfToken(Token);
    ReadNextToken();
    if (Token.TokenType == tktDot) {
        ReadNextToken();
        if (!InTokenTypes(Token.TokenType, NameTokenTypes))
            RaiseAtToken(kErrTableNameExpectedInParseInto2);
        // The dot shows that the name just read was the database's. It moves over before IntoTable
        // takes the name after the dot.
        IntoDatabase = std::move(IntoTable);
        IntoTable = NameOfToken(Token);
        ReadNextToken();
    }
}

void TKLDSQLSelect::ParseFromItem(const TKLDNativeError &NameError)
{
    if (!InTokenTypes(Token.TokenType, NameTokenTypes) && Token.TokenType != tktLeftParenthesis)
        RaiseAtToken(NameError);
    // A null result means that no table reference can start at this token, a join word for
    // example. It gets the same error as a wrong first token.
    std::unique_ptr<TKLDTableReference> item = ParseTableReference();
    if (!item)
        RaiseAtToken(NameError);
    ParseJoins(*item);
    FromTables.push_back(std::move(item));
}

// Reads one table, a subquery or a parenthesised item, and leaves Token after it. It raises no
// error of its own when nothing fitting starts here but returns null, so that each caller can name
// the error for its place.
std::unique_ptr<TKLDTableReference> TKLDSQLSelect::ParseTableReference()
{
    auto item = std::make_unique<TKLDTableReference>();
    if (IsReservedWord(Token, rwSELECT)) {
        item->TableType = attSubQuery;
        // The whole query expression is taken, so a subquery in FROM may hold UNION and the other
        // set operations. It reads on the same lexer through its own Token, and ours is read again
        // afterwards.
        item->SubQuery = Create<TKLDSQLUnion>(*LLex, *LQuery);
        ReadCurrentToken();
        return item;
    }
    if (Token.TokenType == tktLeftParenthesis) {
        ReadNextToken();
        std::unique_ptr<TKLDTableReference> inner = ParseTableReference();
        if (!inner)
            RaiseAtToken(kErrFieldNameExpectedInParseTableReference);
        // Joins inside the parentheses are gathered onto inner before the closing one, so "(a JOIN
        // b ON ..)" comes back as one item for the outer join to use.
        ParseJoins(*inner);
        if (Token.TokenType == tktRightParenthesis)
            ReadNextToken();
        std::string alias;
        // An alias after the parenthesis names the whole item and replaces one given inside.
        // Without one the inner alias stays.
        if (CheckPseudonym(alias))
            inner->Pseudonym = alias;
        return inner;
    }
    if (!InTokenTypes(Token.TokenType, NameTokenTypes) || IsJoinWord(Token))
        return nullptr;
    // Saved around the call so that reading a source table leaves the command's own IntoMemory as
    // it was; that setting belongs to the target of INTO.
    const bool intoMemory = IntoMemory;
    ParseTableName(item->DatabaseName, item->TableName, item->InMemory, item->Password, item->Pseudonym);
    IntoMemory = intoMemory;
    // A query that works in memory reads its tables from memory even where MEMORY was not written
    // before the name.
    if (!item->InMemory)
        item->InMemory = LQuery->InMemory();
    return item;
}

// Gathers the joins that follow Item, turning Item into their top node as it goes. It returns at
// the first token that begins no join and leaves that token for the caller.
void TKLDSQLSelect::ParseJoins(TKLDTableReference &Item)
{
    while (true) {
        TKLDJoinType type = ajtInner;
        bool natural = false, any = false;
        // Takes the word W if it is current, and notes in any that a join has begun. Another
        // reserved word has to follow, since each of these words stands before JOIN or before a
        // further join word.
        const auto word = [&](TReservedWord W, const TKLDNativeError &Unexpected) {
            if (!IsReservedWord(Token, W))
                return false;
            ReadNextToken();
            if (Token.TokenType != tktReservedWord)
                RaiseAtToken(Unexpected);
            any = true;
            return true;
        };
        if (word(rwCROSS, kErrUnexpectedTokenFoundInParseJoins)) {
            type = ajtCross;
        } else {
            // The words are tried in the order NATURAL, side, OUTER, and each is optional. A bare
            // JOIN passes through all of them and stays an inner join.
            natural = word(rwNATURAL, kErrUnexpectedTokenFoundInParseJoins2);
            if (word(rwLEFT, kErrUnexpectedTokenFoundInParseJoins3))
                type = ajtLeftOuter;
            else if (word(rwRIGHT, kErrUnexpectedTokenFoundInParseJoins4))
                type = ajtRightOuter;
            else if (word(rwFULL, kErrUnexpectedTokenFoundInParseJoins5))
                type = ajtFullOuter;
            else
                word(rwINNER, kErrUnexpectedTokenFoundInParseJoins6);
            word(rwOUTER, kErrUnexpectedTokenFoundInParseJoins7);
        }
        if (!IsReservedWord(Token, rwJOIN)) {
            // Nothing read means that the item simply ends here. Once a word such as LEFT has been
            // taken, a missing JOIN is an error.
            if (any)
                RaiseAtToken(kErrTokenJoinExpectedInParseJoins);
            return;
        }
        ReadNextToken();
        std::unique_ptr<TKLDTableReference> right = ParseTableReference();
        if (!right)
            RaiseAtToken(kErrTableNameExpectedInParseJoins);
        // Joins directly after the right table go to it first. In "a JOIN b JOIN c ON x ON y", b
        // takes c with x, and a joins that pair with y. In "a JOIN b ON x JOIN c ON y" the ON
        // stops this call at once, and the loop makes ((a, b), c).
        ParseJoins(*right);
        std::unique_ptr<TKLDExpression> on;
        std::unique_ptr<std::vector<std::string>> usingFields;
        if (IsReservedWord(Token, rwON)) {
            ReadNextToken();
            on = ParseCondition();
        } else if (IsReservedWord(Token, rwUSING)) {
            ReadNextToken();
            if (Token.TokenType != tktLeftParenthesis)
                RaiseAtToken(kErrTokenExpectedInParseJoins);
            ReadNextToken();
            ParseNameList(usingFields);
            if (Token.TokenType == tktRightParenthesis)
                ReadNextToken();
        }
        // The select list comes before FROM in the text, so its aliases are already complete here
        // and can be replaced in the ON condition.
        if (on && !AllFields)
            on->ReplacePseudonyms(SelectList);
        Item.MakeJoin(std::move(right), type, natural, std::move(usingFields), std::move(on));
    }
}

void TKLDSQLSelect::ParseOrderByClause(std::vector<TKLDSortSpecification> &Specs)
{
    // The token is read afresh because TKLDSQLUnion::Parse calls this on a SELECT whose own Token
    // is stale. The lexer has to stand on ORDER when the method is entered.
    ReadCurrentToken();
    ReadNextToken();
    if (!IsReservedWord(Token, rwBY))
        RaiseAtToken(kErrTokenExpectedInParseOrderByClause);
    ReadNextToken();
    // Integers are allowed for column positions, which ApplyOrderBy works out later. Reserved
    // words are allowed because a column may be named like one.
    const TTokenTypes starts =
        TokenTypeSet({tktString, tktQuotedString, tktBracketedString, tktInt, tktReservedWord, tktParameter});
    if (!InTokenTypes(Token.TokenType, starts))
        RaiseAtToken(kErrFieldNameExpectedInParseOrderByClause);
    while (true) {
        // Held as the engine holds the names it is matched with.
        TKLDSortSpecification spec;
        spec.ColumnName = platform::Utf8ToCp1252(TextOfToken(Token));
        ReadNextToken();
        if (Token.TokenType == tktDot) {
            ReadNextToken();
            if (!InTokenTypes(Token.TokenType, NameTokenTypes))
                RaiseAtToken(kErrUnexpectedTokenFoundInParseOrderByClause);
            // The first name was the table's, so it moves over and the column is read after the
            // dot.
            spec.TableName = std::move(spec.ColumnName);
            spec.ColumnName = platform::Utf8ToCp1252(TextOfToken(Token));
            ReadNextToken();
        }
        if (IsReservedWord(Token, rwASC)) {
            ReadNextToken();
        } else if (IsReservedWord(Token, rwDESC)) {
            spec.Descending = true;
            ReadNextToken();
        }
        // Entries are appended, so a caller that parses again has to empty Specs first, as
        // TKLDSQLUnion::Reparse does.
        Specs.push_back(spec);
        if (Token.TokenType != tktComma)
            return;
        ReadNextToken();
        if (!InTokenTypes(Token.TokenType, starts))
            RaiseAtToken(kErrUnexpectedTokenFoundInParseOrderByClause2);
    }
}

// Parts of a condition leave it as the build hands them to operators, so an empty condition is one
// fully applied. The flag covers what cannot be seen here: conditions left over in FROM
// subqueries, in ON clauses and in select list subqueries.
bool TKLDSQLSelect::AllConditionsApplied()
{
    return !FSubqueryHasNotAppliedConditions && (!SearchCondition || SearchCondition->IsEmpty()) &&
           (!HavingCondition || HavingCondition->IsEmpty());
}

// -- SELECT block: the operator tree

namespace {

// Item and the items it joins, each before those it joins.
template <typename F> void ForEachFromItem(TKLDTableReference &Item, F &Visit)
{
    Visit(Item);
    if (Item.LeftTable)
        ForEachFromItem(*Item.LeftTable, Visit);
    if (Item.RightTable)
        ForEachFromItem(*Item.RightTable, Visit);
}

// The order of visits depends only on the shape of the parse, which a build does not change.
// PrepareExpressionsForBuild relies on this to match its list of copied ON conditions to their
// items by position.
template <typename F> void ForEachFromItem(std::vector<std::unique_ptr<TKLDTableReference>> &Items, F &&Visit)
{
    for (auto &item : Items)
        ForEachFromItem(*item, Visit);
}

// To := a copy of From, nullptr for none; False when From cannot be copied.
bool CopyExpression(const std::unique_ptr<TKLDExpression> &From, std::unique_ptr<TKLDExpression> &To)
{
    To = From ? From->Clone() : nullptr;
    // A source that was null counts as copied. Only a source for which Clone gave nothing is a
    // failure.
    return !From || To;
}

} // namespace

// Has to run before each build, since the build uses up the expressions. The first build takes the
// parsed ones, after copies were put aside if KeepParse asked for them; later builds get new
// copies of those. False means that no usable expressions could be provided.
bool TKLDSQLSelect::PrepareExpressionsForBuild()
{
    // Copies can be taken only while the expressions are as parsed, so KeepParse has no effect on
    // expressions already used. A failed attempt is remembered and not made again.
    if (FKeepsParse && !FParsedExpressions && !FExpressionsCannotBeCopied && FExpressionsFresh) {
        auto parsed = std::make_unique<TParsedExpressions>();
        bool copied = CopyExpression(SearchCondition, parsed->Search) && CopyExpression(HavingCondition, parsed->Having);
        // After one failed copy the rest are skipped and the lists stay short. That does no harm,
        // since parsed is then thrown away as a whole.
        for (const auto &expr : FSelectExprs)
            copied = copied && CopyExpression(expr, parsed->Select.emplace_back());
        ForEachFromItem(FromTables, [&](TKLDTableReference &Item) {
            copied = copied && CopyExpression(Item.SearchCondition, parsed->On.emplace_back());
        });
        // The items' pointers will be stale once FSelectExprs is filled with new copies. What is
        // kept is therefore the index of each item's expression, with -1 for an item that has
        // none, such as a plain column.
        for (const TKLDSelectListItem &item : SelectList) {
            const auto at = std::find_if(FSelectExprs.begin(), FSelectExprs.end(),
                                         [&](const auto &e) { return item.ValueExpr && e.get() == item.ValueExpr; });
            parsed->SelectItemExprs.push_back(at == FSelectExprs.end() ? -1
                                                                       : static_cast<std::int32_t>(at - FSelectExprs.begin()));
        }
        if (copied)
            FParsedExpressions = std::move(parsed);
        else
            FExpressionsCannotBeCopied = true;
    }
    // Reading the flag also clears it: the caller is about to use the expressions up, and the next
    // call has to bring copies.
    if (std::exchange(FExpressionsFresh, false))
        return true;
    if (!FParsedExpressions)
        return false;
    TParsedExpressions &parsed = *FParsedExpressions;
    bool copied = CopyExpression(parsed.Search, SearchCondition) && CopyExpression(parsed.Having, HavingCondition);
    for (std::size_t i = 0; i < FSelectExprs.size(); ++i)
        copied = copied && CopyExpression(parsed.Select[i], FSelectExprs[i]);
    std::size_t on = 0;
    // The counter follows the same visiting order in which parsed.On was filled, so each item gets
    // its own condition back.
    ForEachFromItem(FromTables, [&](TKLDTableReference &Item) {
        copied = copied && CopyExpression(parsed.On[on++], Item.SearchCondition);
    });
    // Points the items at the new copies. BuildAOTree works on a copy of SelectList, so this has
    // to be done before that copy is made.
    for (std::size_t i = 0; i < SelectList.size(); ++i)
        if (const std::int32_t expr = parsed.SelectItemExprs[i]; expr >= 0)
            SelectList[i].ValueExpr = FSelectExprs[static_cast<std::size_t>(expr)].get();
    return copied;
}

// True while the parsed expressions are unused or copies of them exist, and the same holds for the
// subqueries in FROM. Otherwise TKLDSQLUnion::ExecSQL has to parse the text again.
bool TKLDSQLSelect::CanBuildAgain()
{
    bool can = FExpressionsFresh || FParsedExpressions;
    ForEachFromItem(FromTables, [&](TKLDTableReference &Item) {
        can = can && (!Item.SubQuery || Item.SubQuery->CanBuildAgain());
    });
    return can;
}

// Has to be called before the first build, because the copies are made at the start of it. The
// wish is passed on to FROM subqueries, since a statement can be rebuilt only if all of them can.
void TKLDSQLSelect::KeepParse()
{
    FKeepsParse = true;
    ForEachFromItem(FromTables, [](TKLDTableReference &Item) {
        if (Item.SubQuery)
            Item.SubQuery->KeepParse();
    });
}

namespace {

// A missing or empty expression holds no constants and counts as a success. Literals chooses which
// of the two collectors runs, the one for literals or the one for parameters.
bool CollectConstants(const std::unique_ptr<TKLDExpression> &Expression, std::vector<TKLDExprNodeConst *> &Constants,
                      bool Literals = false)
{
    return !Expression || !Expression->Root() ||
           (Literals ? CollectLiteralConstants(*Expression->Root(), Constants)
                     : CollectParameterConstants(*Expression->Root(), Constants));
}

} // namespace

// Lists the constants in each place a later run may read from: the kept copies, a parked tree's
// filter and the expressions ready for the next build. A value set in only some of them would give
// a run with mixed values. False means that the list cannot be relied on, though entries may
// already have been added.
bool TKLDSQLSelect::CollectParseConstants(std::vector<TKLDExprNodeConst *> &Constants, bool Literals)
{
    if (!FParsedExpressions)
        return false;
    // Subqueries in FROM keep copies of their own that are not searched here, so a statement with
    // one is refused.
    bool plain = true;
    ForEachFromItem(FromTables, [&](TKLDTableReference &Item) { plain = plain && !Item.SubQuery; });
    if (!plain)
        return false;
    const auto collect = [&](const std::unique_ptr<TKLDExpression> &Expression) {
        plain = plain && CollectConstants(Expression, Constants, Literals);
    };
    TParsedExpressions &parsed = *FParsedExpressions;
    collect(parsed.Search);
    collect(parsed.Having);
    for (const auto &expr : parsed.Select)
        collect(expr);
    for (const auto &expr : parsed.On)
        collect(expr);
    // A parked tree runs on the constants moved into its filter.
    if (const TKLDExpression *filter = FTableKept ? FRootAO->Filter() : nullptr; filter && filter->Root())
        plain = plain && (Literals ? ::CollectLiteralConstants(*filter->Root(), Constants)
                                   : CollectParameterConstants(*filter->Root(), Constants));
    // The copies the next build takes as they are.
    if (FExpressionsFresh) {
        collect(SearchCondition);
        collect(HavingCondition);
        for (const auto &expr : FSelectExprs)
            collect(expr);
        ForEachFromItem(FromTables, [&](TKLDTableReference &Item) { collect(Item.SearchCondition); });
    }
    return plain;
}

// Brings the statement back to the state before a build. The tree goes first, because it works on
// tables whose databases are released in the loop below. If copies are kept, the used expressions
// are replaced at once and marked fresh, so the next build need not copy again.
void TKLDSQLSelect::ReleaseBuild()
{
    FTableKept = false;
    FRootAO.reset();
    ForEachFromItem(FromTables, [&](TKLDTableReference &Item) {
        Item.ExternalDBToFree.reset();
        if (Item.SubQuery)
            Item.SubQuery->ReleaseBuild();
    });
    // The expressions of the last build may hold the trees of their subqueries.
    if (!FExpressionsFresh && PrepareExpressionsForBuild())
        FExpressionsFresh = true;
}

// Makes the operator for one FROM item, calling itself for the two sides of a join. Conditions
// that find no place raise an error, unless AllowNotAppliedConditions is set; then they are left
// where they are and flagged for the caller.
std::unique_ptr<TKLDAO> TKLDSQLSelect::BuildFromItem(TKLDTableReference &Item, TKLDQuery &Query,
                                                     TKLDAO *ParentQueryAO, TKLDCursor *ParentCursor,
                                                     bool AllowNotAppliedConditions)
{
    if (Item.TableType == attTable) {
        // Only a stored table of the query's own database is kept: another
        // file's goes with the database made for it.
        const bool keeps = Item.DatabaseName.empty() && !Item.InMemory && !Query.InMemory();
        std::unique_ptr<TKLDTable> table;
        if (keeps) {
            table = Query.StoredTablePool().Take(Item.TableName);
            // A kept table is used again only if it is closed, not in memory and still set to the
            // query's session and database. One that fails the test is destroyed here, and a new
            // one is opened below.
            if (table && (table->Active() || table->InMemory() || table->SessionName() != Query.SessionName() ||
                          table->DatabaseName() != Query.DatabaseName()))
                table.reset();
        }
        TKLDDatabase *db = Query.Database();
        if (!table) {
            std::unique_ptr<TKLDTargetTable> target =
                OpenTargetTable(Query, Item.DatabaseName, Item.TableName, Item.Password, Item.InMemory);
            table = std::move(target->Table);
            // A table in another database has to be used with that database's object, not with the
            // query's own.
            if (!Item.DatabaseName.empty())
                db = target->Database.get();
            // The table has moved into the operator, but the target still owns the database it
            // came from. The item holds on to it until ReleaseBuild, which drops the tree first.
            Item.ExternalDBToFree = std::move(target);
        }
        auto ao = std::make_unique<TKLDAOTable>(Item.TableName, Item.Pseudonym, db, std::move(table));
        if (keeps)
            ao->KeepTableIn(Query.StoredTablePool());
        return ao;
    }
    if (Item.TableType == attSubQuery) {
        // Built as if a live result were wanted, so a subquery on a single table is read directly
        // instead of being copied first.
        std::unique_ptr<TKLDAO> root =
            Item.SubQuery->BuildAOTree(Query, true, ParentQueryAO, ParentCursor, AllowNotAppliedConditions);
        if (!Item.SubQuery->AllConditionsApplied())
            FSubqueryHasNotAppliedConditions = true;
        // Both names become the alias, so outside the parentheses the columns are found under the
        // alias and not under the name of a table within.
        root->FTableAlias = Item.Pseudonym;
        root->FTableName = Item.Pseudonym;
        root->FIsDerivedTable = true;
        return root;
    }
    // Both sides are built before any condition is looked at, because finding the join columns
    // means looking names up in both.
    std::unique_ptr<TKLDAO> left =
        BuildFromItem(*Item.LeftTable, Query, ParentQueryAO, ParentCursor, AllowNotAppliedConditions);
    std::unique_ptr<TKLDAO> right =
        BuildFromItem(*Item.RightTable, Query, ParentQueryAO, ParentCursor, AllowNotAppliedConditions);
    // The lists run in step: entry i of list1 is matched with entry i of list2. A natural or cross
    // join leaves them empty.
    TKLDFieldItems list1, list2;
    if (!Item.NaturalJoin && Item.JoinType != ajtCross) {
        if (Item.UsingFields) {
            // USING (Id) between tables a and b puts a.Id in one list and b.Id in the other. The
            // alias is used where there is one, as it is the name the side goes by.
            for (const std::string &name : *Item.UsingFields) {
                TKLDSelectListItem a, b;
                a.FieldName = b.FieldName = name;
                a.TableName = left->FTableAlias.empty() ? left->FTableName : left->FTableAlias;
                b.TableName = right->FTableAlias.empty() ? right->FTableName : right->FTableAlias;
                list1.push_back(a);
                list2.push_back(b);
            }
        } else if (Item.SearchCondition) {
            Item.SearchCondition->ExtractJoinConditions(left.get(), right.get(), list1, list2);
        } else {
            for (TKLDTableReference *side : {Item.LeftTable.get(), Item.RightTable.get()})
                if (side->SearchCondition)
                    side->SearchCondition->ExtractJoinConditions(left.get(), right.get(), list1, list2);
            // WHERE may supply join columns for an inner join only. In an outer join a pair taken
            // from WHERE would decide which rows match, and rows without a match would stay with
            // NULLs although WHERE should have removed them.
            if (Item.JoinType == ajtInner && SearchCondition)
                SearchCondition->ExtractJoinConditions(left.get(), right.get(), list1, list2);
        }
    }
    const bool outer = Item.JoinType == ajtLeftOuter || Item.JoinType == ajtRightOuter ||
                       Item.JoinType == ajtFullOuter;
    std::unique_ptr<TKLDExpression> condition;
    // What the extraction left of an outer join's ON goes into the join whole. It decides only
    // whether two rows match, so it must not filter the joined rows as an inner join's ON may.
    if (outer && Item.SearchCondition && !Item.SearchCondition->IsEmpty())
        condition = std::move(Item.SearchCondition);
    // Taken before the expression moves into the join, since condition is null after that and the
    // root is still needed for the test below.
    TKLDExprNode *on = condition ? condition->Root() : nullptr;
    auto join = std::make_unique<TKLDAOJoin>(std::move(left), std::move(right), Item.JoinType, Item.NaturalJoin,
                                             list1, list2, std::move(condition));
    // An outer join tests its ON whole, on its own rows: a column there of
    // the outer query's is known for one now, to be read from its row, and
    // without the outer query the ON is one this build cannot apply.
    if (on && (ParentQueryAO || ParentCursor || AllowNotAppliedConditions) &&
        !on->CanBeAssigned(join.get(), ParentQueryAO, ParentCursor, false))
        FSubqueryHasNotAppliedConditions = true;
    // For an inner join the rest of ON is as good as a filter and is handed out part by part.
    // Whatever remains afterwards names a column found in neither side nor in an outer query.
    if (!outer && Item.SearchCondition && !Item.SearchCondition->IsEmpty()) {
        ApplyFilterParts(*Item.SearchCondition, join.get(), ParentQueryAO, ParentCursor, true, false,
                         AllowNotAppliedConditions);
        if (!Item.SearchCondition->IsEmpty()) {
            if (!AllowNotAppliedConditions)
                throw EKLDException(kErrConditionJoinNotApplicable);
            FSubqueryHasNotAppliedConditions = true;
        }
    }
    return join;
}

// Builds from the inside out: joined sources, a computing layer if needed, WHERE, grouping, result
// columns, HAVING, ORDER BY and TOP. The order matters, since each layer sees only what the one
// below it gives. With AllowNotAppliedConditions, WHERE and HAVING parts that find no place stay
// in their conditions for AllConditionsApplied to report; otherwise they raise an error.
std::unique_ptr<TKLDAO> TKLDSQLSelect::BuildAOTree(TKLDQuery &Query, bool RequestLive, TKLDAO *ParentQueryAO,
                                                   TKLDCursor *ParentCursor, bool AllowNotAppliedConditions)
{
    ResultDataset = &Query;
    // Has to come before the select list is copied and before any condition is read, because it
    // may replace the expressions that both use.
    PrepareExpressionsForBuild();
    FSubqueryHasNotAppliedConditions = false;
    // An empty list stands for "*" in the calls below.
    std::vector<TKLDSelectListItem> list = AllFields ? std::vector<TKLDSelectListItem>{} : SelectList;
    const auto bindToParent = [&](TKLDAO &AO) {
        AO.FParentQueryAO = ParentQueryAO;
        AO.FParentCursor = ParentCursor;
    };
    // Source: the FROM items, joined left to right.
    std::unique_ptr<TKLDAO> source;
    // Of a list of stored tables, the hashes of the names and aliases of the
    // tables joined so far, sorted: a column named by another table's name
    // is in neither side of the next join.
    const bool storedTablesOnly = std::all_of(FromTables.begin(), FromTables.end(),
                                              [](const auto &Item) { return Item->TableType == attTable; });
    std::vector<std::uint64_t> tablesSoFar;
    std::function<bool(std::string_view)> mayHaveTable;
    // The joined sources, kept as they are, answer each step's look-ups as
    // they did at the step before.
    TKLDExpression::TKLDJoinSteps joinSteps;
    if (storedTablesOnly)
        mayHaveTable = [&](std::string_view Name) {
            // Only hashes are compared, so two names may share one and the answer may be a false
            // yes. A no is certain, and that is what lets a look-up be skipped.
            return std::binary_search(tablesSoFar.begin(), tablesSoFar.end(), TKLDAO::NameHash(Name));
        };
    for (auto &item : FromTables) {
        std::unique_ptr<TKLDAO> next =
            BuildFromItem(*item, Query, ParentQueryAO, ParentCursor, AllowNotAppliedConditions);
        // In a subquery a table's alias hides its name from the outer
        // query's: a column named so is no join column of this one.
        const bool hidesName =
            !next->FTableAlias.empty() && (ParentQueryAO || ParentCursor || AllowNotAppliedConditions);
        if (storedTablesOnly) {
            const auto remember = [&](const std::string &Name) {
                if (Name.empty())
                    return;
                const std::uint64_t hash = TKLDAO::NameHash(Name);
                // Put in at its sorted place, because the binary search above needs the list in
                // order after each table.
                tablesSoFar.insert(std::lower_bound(tablesSoFar.begin(), tablesSoFar.end(), hash), hash);
            };
            if (!hidesName)
                remember(next->FTableName);
            remember(next->FTableAlias);
        }
        if (!source) {
            source = std::move(next);
            continue;
        }
        TKLDFieldItems list1, list2;
        // Takes the conditions that tie the next table to those already joined. For FROM a, b
        // WHERE a.Id = b.Id the lists get a.Id and b.Id, and an inner join on them replaces the
        // cross product.
        if (SearchCondition)
            SearchCondition->ExtractJoinConditions(source.get(), next.get(), list1, list2, mayHaveTable,
                                                   storedTablesOnly ? &joinSteps : nullptr);
        const TKLDJoinType type = list1.empty() ? ajtCross : ajtInner;
        source = std::make_unique<TKLDAOJoin>(std::move(source), std::move(next), type, false, list1, list2,
                                              nullptr);
    }
    // An aggregate in the select list is enough to group, so SELECT COUNT(*) FROM t runs through
    // the grouping operator without a GROUP BY. A query with "*" groups only if it has a GROUP BY.
    const bool grouping =
        !GroupByFields.empty() ||
        (!AllFields && std::any_of(list.begin(), list.end(), [](const TKLDSelectListItem &i) {
             return i.IsExpression && i.ValueExpr && i.ValueExpr->IsAggregated();
         }));
    const auto computed = [&](const TKLDSelectListItem &i) {
        return i.IsExpression && i.ValueExpr && !i.ValueExpr->IsAggregated();
    };
    if (grouping || source->FIsAOTable) {
        // A plain table operator shows stored columns. Computed ones need a layer above it that
        // can work them out.
        if (!grouping && std::any_of(list.begin(), list.end(), computed)) {
            source = std::make_unique<TKLDAOTableExpr>(std::move(source));
        } else if (grouping) {
            // GROUP BY may name the alias of a computed item, as in SELECT Price * 2 AS P .. GROUP
            // BY P. That value has to exist as a column before rows can be grouped on it, so a
            // computing layer with the whole list goes below the grouping.
            const bool aliasGrouped = std::any_of(list.begin(), list.end(), [&](const TKLDSelectListItem &i) {
                return computed(i) && std::any_of(GroupByFields.begin(), GroupByFields.end(),
                                                  [&](const TKLDSelectListItem &g) {
                                                      return SameText(g.FieldName, i.Pseudonym);
                                                  });
            });
            if (aliasGrouped) {
                source = std::make_unique<TKLDAOTableExpr>(std::move(source));
                bindToParent(*source);
                source->SetResultFields(list, false);
            } else if (SearchCondition && !SearchCondition->IsEmpty() &&
                       GroupsNeedCopiedRows(*source, GroupByFields)) {
                source = std::make_unique<TKLDAOTableExpr>(std::move(source));
            }
        }
    }
    // Applied below the grouping, so rows that WHERE rejects do not count in any group.
    if (SearchCondition)
        ApplyFilterParts(*SearchCondition, source.get(), ParentQueryAO, ParentCursor, true, false,
                         AllowNotAppliedConditions);
    std::unique_ptr<TKLDAO> root = std::move(source);
    if (grouping)
        root = std::make_unique<TKLDAOGroupBy>(std::move(root), GroupByFields, list);
    // An operator whose result columns are already set gets a layer on top, and this block's list
    // is set on that one instead.
    if (root->FHasSetResultFields)
        root = std::make_unique<TKLDAOTableExpr>(std::move(root));
    // A plain table whose caller wants no live view has to be copied, so that the result does not
    // change with the table. TOP is left out, because its own operator already stands between the
    // table and the result.
    const bool copyPlain = !RequestLive && root->FIsAOTable && TopRowCount < 0;
    if (root->FIsAOTable && (copyPlain || TopRowCount >= 0))
        static_cast<TKLDAOTable &>(*root).FMayBeLiveResult = false;
    bindToParent(*root);
    // When a copy follows, removing duplicates is left to the copy, which is given Distinct below.
    root->SetResultFields(list, Distinct && !copyPlain);
    if (grouping && HavingCondition) {
        // HAVING is offered to the top operator first. If a layer was put over the grouping, the
        // parts that layer could not take are offered to the grouping operator itself.
        ApplyFilterParts(*HavingCondition, root.get(), ParentQueryAO, ParentCursor, false, true);
        TKLDAO *group = root.get();
        while (group && !group->FIsAOGroupBy)
            group = group->LeftAO();
        if (group && group != root.get())
            ApplyFilterParts(*HavingCondition, group, ParentQueryAO, ParentCursor, true, true);
        if (!AllowNotAppliedConditions && !HavingCondition->IsEmpty())
            throw EKLDException(kErrConditionNotApplicable);
    }
    // Comes after the result columns are set, since a position such as ORDER BY 2 counts those
    // columns. It comes before TOP, so the limit takes the first rows in the wanted order.
    ApplyOrderBy(*root, OrderBySpecs);
    if (SearchCondition) {
        // A second try for the parts of WHERE that the source could not take, now on the finished
        // operator. What is left after this cannot be applied in this query.
        ApplyFilterParts(*SearchCondition, root.get(), ParentQueryAO, ParentCursor, true, false,
                         AllowNotAppliedConditions);
        if (!AllowNotAppliedConditions && !SearchCondition->IsEmpty())
            throw EKLDException(kErrSearchConditionNotApplicable);
    }
    // A subquery of the select list has the operator it was given for its
    // outer query: built against it, it keeps there the columns it reads,
    // and a condition it cannot apply there is one of this statement.
    for (const std::unique_ptr<TKLDExpression> &expr : FSelectExprs)
        if (expr && expr->Root() && !SubqueriesApply(*expr->Root(), !AllowNotAppliedConditions))
            FSubqueryHasNotAppliedConditions = true;
    if (TopRowCount >= 0) {
        root = std::make_unique<TKLDAOSQLTopRowCount>(std::move(root));
        root->SetTopRowCount(FirstRowNo, TopRowCount);
    }
    if (copyPlain) {
        // The copy goes on last and takes over both the columns and the order of the table below
        // it, so the ORDER BY set above still holds for the copied rows.
        auto copy = std::make_unique<TKLDAOTableExpr>(std::move(root));
        bindToParent(*copy);
        copy->ShowChildResult(Distinct);
        copy->TakeOrderFromTable();
        root = std::move(copy);
    }
    return root;
}

// Keeps the tree of a single-table SELECT for the next run instead of freeing it. Copies of the
// expressions are required too: if the table cannot be reopened, ExecSQL has to be able to build
// anew. On False nothing has been changed, and the caller has to release the build.
bool TKLDSQLSelect::ParkLiveTable()
{
    if (!FRootAO || !FRootAO->FIsAOTable || !static_cast<TKLDAOTable &>(*FRootAO).MayRunAgainLive() ||
        FromTables.size() != 1 || FromTables.front()->ExternalDBToFree || !FParsedExpressions)
        return false;
    static_cast<TKLDAOTable &>(*FRootAO).CloseForNextRun();
    ResultDataset = nullptr;
    FTableKept = true;
    return true;
}

void TKLDSQLSelect::ExecSQL(TKLDQuery &Query, bool IsRoot, bool RequestLive, bool &ReadOnly, TKLDAO *ParentQueryAO,
                            TKLDCursor *ParentCursor)
{
    // The mark is cleared before anything can fail, so a tree left over from a run that broke off
    // is not taken for a parked one.
    const bool parked = std::exchange(FTableKept, false);
    // The reopening stands last because it acts on the table. It is tried only when the tree is
    // parked and the run is of the kind it was parked for: a live result with no outer query.
    const bool resumed = parked && IsRoot && !ParentQueryAO && RequestLive &&
                         static_cast<TKLDAOTable &>(*FRootAO).ReopenForNextRun(Query.SessionName(), Query.DatabaseName());
    if (!resumed) {
        if (parked)
            ReleaseBuild();
        // The old tree goes before the new one is built. By assignment alone it would outlive the
        // build, which replaces the expressions and databases the old tree still refers to.
        FRootAO.reset();
        FRootAO = BuildAOTree(Query, RequestLive, ParentQueryAO, ParentCursor, false);
    }
    FRootAO->Execute(IsRoot, ParentQueryAO, ParentCursor);
    // The rows can be changed only if a live result was asked for and the top operator is the
    // table itself.
    ReadOnly = !RequestLive || !FRootAO->FIsAOTable;
    ResultDataset = FRootAO->ResultDataset();
}

// Sets the order as two lists of column names: ORDER BY Name, Age DESC gives "Name;Age" and, for
// the descending ones, "Age". Without sort keys the operator is left as it is.
void ApplyOrderBy(TKLDAO &Root, const std::vector<TKLDSortSpecification> &Specs)
{
    if (Specs.empty())
        return;
    std::vector<std::string> fields, desc;
    for (const TKLDSortSpecification &spec : Specs) {
        // A position names its column, whatever other column shares its name.
        std::int32_t no = -1;
        // Positions count from 1 and visible columns from 0, so ORDER BY 2 asks for visible number
        // 1. After a table name the digits are read as a column's name.
        if (spec.TableName.empty() && IsInteger(spec.ColumnName)) {
            no = Root.GetFieldNoByVisibleNumber(std::stoi(spec.ColumnName) - 1);
        } else {
            std::vector<std::int32_t> found;
            if (Root.FieldExists(spec.ColumnName, spec.TableName, !Root.FIsAOGroupBy, &found, false, false) == 0)
                throw EKLDException(kErrOrderByColumnNotFound, {spec.ColumnName});
            // If the name fits several columns, the first one found is used; it is not an error.
            no = found.front();
        }
        const std::string field = Root.GetFieldName(no, true);
        fields.push_back(field);
        if (spec.Descending)
            desc.push_back(field);
    }
    Root.SetIndex(JoinNames(fields), JoinNames(desc), "");
}

// -- Query expression

TKLDSQLUnion::~TKLDSQLUnion() { FRootAO.reset(); }

// Reads the whole query expression, then settles who owns ORDER BY and INTO. A lone SELECT keeps
// the ORDER BY it read, while with set operations the order has to apply to the combined rows and
// so moves up to this statement.
void TKLDSQLUnion::Parse()
{
    // Remembered so that Reparse can return to the place where this statement begins, which for a
    // subquery lies inside a longer command.
    FCommandNo = LLex->CurrentCommandNo;
    FTokenNo = LLex->GetCurrentTokenNo();
    ReadCurrentToken();
    FRootNode = ParseQueryExpression();
    // An ORDER BY is still unread here if the expression ended with a parenthesis, as in "(SELECT
    // ..) UNION (SELECT ..) ORDER BY 1". Any SELECT block can read the clause; the leftmost one
    // does so and fills this statement's list, not its own.
    if (IsReservedWord(Token, rwORDER)) {
        TKLDQueryExprNode *leaf = FRootNode.get();
        while (leaf->NodeType != qetSelect)
            leaf = leaf->Left.get();
        leaf->SelectCommand->ParseOrderByClause(OrderBySpecs);
        ReadCurrentToken();
    } else if (FRootNode->NodeType != qetSelect) {
        // The rightmost SELECT read its ORDER BY as its own: it is
        // the statement's, whether that one stands alone on the right or is
        // the right side of an INTERSECT, which binds tighter.
        TKLDQueryExprNode *last = FRootNode->Right.get();
        while (last->NodeType != qetSelect)
            last = last->Right.get();
        OrderBySpecs = std::move(last->SelectCommand->OrderBySpecs);
        // Emptied by hand, since the block must not sort its own rows as well and a moved-from
        // vector need not be empty.
        last->SelectCommand->OrderBySpecs.clear();
    }
    if (FRootNode->NodeType == qetSelect) {
        TKLDSQLSelect &select = *FRootNode->SelectCommand;
        IntoTable = select.IntoTable;
        IntoDatabase = select.IntoDatabase;
        IntoImmediate = select.IntoImmediate;
        IntoMemory = select.IntoMemoryClause;
    } else if (FRootNode->HasInto()) {
        // INTO is accepted only in a statement that is a single SELECT. In a side of a set
        // operation it would name a target for part of the rows.
        throw EKLDException(kErrUnionSubselectInto);
    }
}

// Called with the set operation's word as the current token, which is stepped over first. Columns
// stays null unless BY is given, and BuildNode passes that difference on.
void TKLDSQLUnion::ParseSetOptions(bool &All, bool &Corresponding,
                                   std::unique_ptr<std::vector<std::string>> &Columns)
{
    ReadNextToken();
    if (IsReservedWord(Token, rwALL)) {
        All = true;
        ReadNextToken();
    }
    if (IsReservedWord(Token, rwCORRESPONDING)) {
        Corresponding = true;
        ReadNextToken();
        if (IsReservedWord(Token, rwBY)) {
            ReadNextToken();
            if (Token.TokenType != tktLeftParenthesis)
                RaiseAtToken(kErrTokenExpectedInParseSetOptions);
            ReadNextToken();
            ParseNameList(Columns);
            if (Token.TokenType == tktRightParenthesis)
                ReadNextToken();
        }
    }
}

// Reads the operations that bind loosest, grouping them from the left. Each operand is a whole
// term, so a UNION b INTERSECT c becomes a UNION (b INTERSECT c). MINUS is another word for
// EXCEPT.
std::unique_ptr<TKLDQueryExprNode> TKLDSQLUnion::ParseQueryExpression()
{
    std::unique_ptr<TKLDQueryExprNode> root = ParseTerm();
    while (IsReservedWord(Token, rwUNION) || IsReservedWord(Token, rwEXCEPT) || IsReservedWord(Token, rwMINUS)) {
        const TKLDQueryExprType type = IsReservedWord(Token, rwUNION) ? qetUnion : qetExcept;
        bool all = false, corresponding = false;
        std::unique_ptr<std::vector<std::string>> columns;
        ParseSetOptions(all, corresponding, columns);
        root->AddNode(type, ParseTerm(), all, corresponding, std::move(columns));
    }
    return root;
}

// INTERSECT is read one level below UNION and EXCEPT, which is what makes it bind tighter. Several
// in a row group from the left.
std::unique_ptr<TKLDQueryExprNode> TKLDSQLUnion::ParseTerm()
{
    std::unique_ptr<TKLDQueryExprNode> root = ParsePrimary();
    while (IsReservedWord(Token, rwINTERSECT)) {
        bool all = false, corresponding = false;
        std::unique_ptr<std::vector<std::string>> columns;
        ParseSetOptions(all, corresponding, columns);
        root->AddNode(qetIntersect, ParsePrimary(), all, corresponding, std::move(columns));
    }
    return root;
}

// Parentheses start a full query expression again and so override the binding order: in (a UNION
// b) INTERSECT c the union is made first.
std::unique_ptr<TKLDQueryExprNode> TKLDSQLUnion::ParsePrimary()
{
    if (Token.TokenType == tktLeftParenthesis) {
        ReadNextToken();
        std::unique_ptr<TKLDQueryExprNode> inner = ParseQueryExpression();
        if (Token.TokenType == tktRightParenthesis)
            ReadNextToken();
        return inner;
    }
    if (!IsReservedWord(Token, rwSELECT))
        RaiseAtToken(kErrTokenSelectExpectedInParsePrimary);
    auto node = std::make_unique<TKLDQueryExprNode>();
    node->SelectCommand = Create<TKLDSQLSelect>(*LLex, *LQuery);
    // The SELECT block moved the shared lexer through its own Token, so ours has to be read again
    // before the caller looks for a set operation.
    ReadCurrentToken();
    return node;
}

bool TKLDSQLUnion::AllConditionsApplied() { return FRootNode->AllConditionsApplied(); }

namespace {

// The SELECT blocks under Node, left to right.
template <typename F> void ForEachSelect(TKLDQueryExprNode &Node, F &&Visit)
{
    if (Node.NodeType == qetSelect) {
        Visit(*Node.SelectCommand);
        return;
    }
    ForEachSelect(*Node.Left, Visit);
    ForEachSelect(*Node.Right, Visit);
}

} // namespace

// One block that cannot be built again is enough to make the whole expression unfit, since the
// blocks are built together.
bool TKLDSQLUnion::CanBuildAgain()
{
    bool can = true;
    ForEachSelect(*FRootNode, [&](TKLDSQLSelect &Select) { can = can && Select.CanBuildAgain(); });
    return can;
}

void TKLDSQLUnion::ReleaseBuild()
{
    // The combined tree goes before the blocks free the databases that its tables belong to.
    FRootAO.reset();
    ForEachSelect(*FRootNode, [](TKLDSQLSelect &Select) { Select.ReleaseBuild(); });
}

void TKLDSQLUnion::KeepParse()
{
    ForEachSelect(*FRootNode, [](TKLDSQLSelect &Select) { Select.KeepParse(); });
}

bool TKLDSQLUnion::CollectParseConstants(std::vector<TKLDExprNodeConst *> &Constants)
{
    bool plain = true;
    ForEachSelect(*FRootNode, [&](TKLDSQLSelect &Select) { plain = plain && Select.CollectParseConstants(Constants); });
    // A parked tree runs on the constants of its build: those moved into
    // its tables' filters, and those of the select list.
    if (plain && FTreeKept) {
        for (const TKLDAO *table : FRootAO->KeptTables())
            if (table->Filter() && table->Filter()->Root())
                plain = plain && CollectParameterConstants(*table->Filter()->Root(), Constants);
        ForEachSelect(*FRootNode, [&](TKLDSQLSelect &Select) {
            for (const auto &expr : Select.FSelectExprs)
                plain = plain && CollectConstants(expr, Constants);
        });
    }
    return plain;
}

bool TKLDSQLUnion::CollectLiteralConstants(std::vector<TKLDExprNodeConst *> &Constants)
{
    // Refused if the lexer reports a literal as read: its value is then fixed in the parse, and
    // changing a constant node would not reach it.
    if (!CanRunAgain() || LLex->LiteralsRead())
        return false;
    bool plain = true;
    ForEachSelect(*FRootNode, [&](TKLDSQLSelect &Select) {
        // A literal in the select list rules the statement out. SELECT Name FROM t WHERE Id = 5
        // can qualify, while SELECT Name, 5 FROM t cannot.
        std::vector<TKLDExprNodeConst *> listed;
        if (Select.FParsedExpressions)
            for (const auto &expr : Select.FParsedExpressions->Select)
                plain = plain && CollectConstants(expr, listed, true) && listed.empty();
        plain = plain && Select.CollectParseConstants(Constants, true);
    });
    // A parked tree runs on the constants moved into its tables' filters.
    if (plain && FTreeKept)
        for (const TKLDAO *table : FRootAO->KeptTables())
            if (table->Filter() && table->Filter()->Root())
                plain = plain && ::CollectLiteralConstants(*table->Filter()->Root(), Constants);
    return plain;
}

// A statement with INTO is left out, because its run makes a table and not only a result to read.
bool TKLDSQLUnion::CanRunAgain() { return IntoTable.empty() && CanBuildAgain(); }

// Ends a run and tells whether the statement may be kept. The tree is parked if it agrees to that;
// otherwise the build is released and the next run builds from the kept expressions.
bool TKLDSQLUnion::ReleaseRun()
{
    if (!CanRunAgain())
        return false;
    FTreeKept = FRootAO && FRootAO->ParkForNextRun();
    if (!FTreeKept)
        ReleaseBuild();
    // The result table may be gone or closed by now, so the pointer to it must not outlive the
    // run.
    ResultDataset = nullptr;
    RowsAffected = 0;
    return true;
}

// Builds both sides first and then the operator that combines them, so the operator tree has the
// shape of the parse tree.
std::unique_ptr<TKLDAO> TKLDSQLUnion::BuildNode(TKLDQueryExprNode &Node, TKLDQuery &Query, bool RequestLive,
                                                TKLDAO *ParentQueryAO, TKLDCursor *ParentCursor,
                                                bool AllowNotAppliedConditions)
{
    if (Node.NodeType == qetSelect)
        return Node.SelectCommand->BuildAOTree(Query, RequestLive, ParentQueryAO, ParentCursor,
                                               AllowNotAppliedConditions);
    // The sides are built as live whatever the caller asked for. Their rows only feed the set
    // operation, so copying a plain table first would be wasted work.
    std::unique_ptr<TKLDAO> left =
        BuildNode(*Node.Left, Query, true, ParentQueryAO, ParentCursor, AllowNotAppliedConditions);
    std::unique_ptr<TKLDAO> right =
        BuildNode(*Node.Right, Query, true, ParentQueryAO, ParentCursor, AllowNotAppliedConditions);
    const TKLDUnionType type = Node.NodeType == qetUnion    ? autUnion
                               : Node.NodeType == qetExcept ? autExcept
                                                            : autIntersect;
    // The list lives only until this call returns, so the operator must not keep the pointer it is
    // given. A null pointer, unlike an empty list, says that no BY list was written.
    TKLDFieldItems fields;
    if (Node.CorrespondingFields)
        for (const std::string &name : *Node.CorrespondingFields) {
            TKLDSelectListItem item;
            item.FieldName = name;
            fields.push_back(item);
        }
    return std::make_unique<TKLDAOUnion>(std::move(left), std::move(right), type, ParentQueryAO, ParentCursor,
                                         Node.Corresponding, !Node.All,
                                         Node.CorrespondingFields ? &fields : nullptr);
}

std::unique_ptr<TKLDAO> TKLDSQLUnion::BuildAOTree(TKLDQuery &Query, bool RequestLive, TKLDAO *ParentQueryAO,
                                                  TKLDCursor *ParentCursor, bool AllowNotAppliedConditions)
{
    ResultDataset = &Query;
    std::unique_ptr<TKLDAO> root =
        BuildNode(*FRootNode, Query, RequestLive, ParentQueryAO, ParentCursor, AllowNotAppliedConditions);
    // The list is empty for a plain SELECT that read its own ORDER BY, and the order set by its
    // own build then stays.
    ApplyOrderBy(*root, OrderBySpecs);
    return root;
}

// The way back when the expressions are used up and no copies exist: the statement is read again
// from its first token. The lexer's place is saved and restored, since an outer statement may be
// in the middle of using it.
void TKLDSQLUnion::Reparse()
{
    FBindingCheckedFor = nullptr;
    FTreeKept = false;
    // The tree goes before the parse it was built from, whose expressions it may still refer to.
    FRootAO.reset();
    // ParseOrderByClause appends to the list, so old entries would otherwise appear twice.
    OrderBySpecs.clear();
    const std::int32_t command = LLex->CurrentCommandNo;
    const std::int32_t token = LLex->GetCurrentTokenNo();
    LLex->CurrentCommandNo = FCommandNo;
    LLex->SetCurrentTokenNo(FTokenNo);
    FRootNode.reset();
    Parse();
    LLex->CurrentCommandNo = command;
    LLex->SetCurrentTokenNo(token);
}

// Opens the tables, waits for their locks, runs the tree and gives the locks back on each way out.
// ForNewOuterRow may be set only for a table operator, as ExecAgain does, because the root is cast
// to one without a test.
void TKLDSQLUnion::Execute(TKLDAO &Root, bool IsRoot, TKLDAO *ParentQueryAO, TKLDCursor *ParentCursor,
                           bool ForNewOuterRow)
{
    if (!Root.OpenTables())
        throw EKLDException(kErrTableLockedInExecute);
    bool locked = false;
    // Up to 900 tries with a pause of 100 ms after each failed one make a wait of about 90 seconds
    // before the run is given up.
    for (int attempt = 0; attempt < 900 && !locked; ++attempt) {
        locked = Root.LockTables();
        if (!locked) {
            // A failed try may have locked some of the tables. They are given back before the
            // pause, so that two queries each holding what the other needs do not block one
            // another.
            if (!Root.UnlockTables())
                throw EKLDException(kErrCannotUnlockTableInExprNodeSubqueryLookUpKey);
            platform::SleepMs(100);
        }
    }
    if (!locked)
        throw EKLDException(kErrTableLockedInExecute);
    try {
        // The short way is tried first when the filter can keep its binding. If it declines, the
        // full run below does the same work.
        if (!ForNewOuterRow || !static_cast<TKLDAOTable &>(Root).ExecuteForNewOuterRow(ParentQueryAO, ParentCursor))
            Root.Execute(IsRoot, ParentQueryAO, ParentCursor);
    } catch (...) {
        // The result of the unlocking is ignored here, so that the error that stopped the run is
        // the one reported.
        Root.UnlockTables();
        throw;
    }
    if (!Root.UnlockTables())
        throw EKLDException(kErrCannotUnlockTableInExprNodeSubqueryLookUpKey2);
}

// Runs a subquery's existing tree for another row of the outer query without building it again.
// False means that nothing was run and the caller has to use ExecSQL.
bool TKLDSQLUnion::ExecAgain(TKLDAO *ParentQueryAO, TKLDCursor *ParentCursor)
{
    auto *table = FRootAO && FRootAO->FIsAOTable ? static_cast<TKLDAOTable *>(FRootAO.get()) : nullptr;
    if (!table || !IntoTable.empty() || !table->CanExecuteAgain())
        return false;
    RowsAffected = 0;
    // A subquery of the filter is assigned its outer query again with it.
    if (FBindingCheckedFor != table) {
        const TKLDExpression *filter = table->Filter();
        FKeepsBinding = filter && !filter->IsEmpty() && !filter->Root()->HoldsSubquery();
        FBindingCheckedFor = table;
    }
    Execute(*table, false, ParentQueryAO, ParentCursor, FKeepsBinding);
    ResultDataset = table->ResultDataset();
    return true;
}

// Tells whether a tree built without its outer query needs only the rest of its WHERE to be
// complete. That is so for one stored table without grouping, computed columns, order, limit or
// INTO. ExecBuilt may then finish the tree instead of building it again.
bool TKLDSQLUnion::CanFinishForOuterQuery(const TKLDAO &Root) const
{
    if (FRootNode->NodeType != qetSelect || !OrderBySpecs.empty() || !IntoTable.empty() || !Root.FIsAOTable)
        return false;
    const TKLDSQLSelect &select = *FRootNode->SelectCommand;
    // Only an expression of the select list reads the outer query while
    // the tree is built.
    if (select.FromTables.size() != 1 || select.FromTables.front()->TableType != attTable ||
        !select.GroupByFields.empty() || select.HavingCondition || select.Distinct || select.TopRowCount >= 0 ||
        select.FirstRowNo >= 0 || !select.OrderBySpecs.empty() ||
        std::any_of(select.SelectList.begin(), select.SelectList.end(),
                    [](const TKLDSelectListItem &i) { return i.IsExpression; }))
        return false;
    const TKLDExpression *left = select.SearchCondition.get();
    // Nothing was left over, so the tree is complete as it stands.
    if (!left || left->IsEmpty())
        return true;
    // The parts an outer query lets the table test join it in their order
    // only when none went before them.
    return !Root.Filter() && !left->Root()->HoldsSubquery();
}

// Takes over a tree that was built earlier without the outer query and gives it the conditions
// that had to wait for one. The statement has to be a single SELECT, as CanFinishForOuterQuery
// checks, because the root node's block is used without a test.
void TKLDSQLUnion::ExecBuilt(std::unique_ptr<TKLDAO> Root, TKLDAO *ParentQueryAO, TKLDCursor *ParentCursor)
{
    RowsAffected = 0;
    // Marks the parsed expressions as used, so a later ExecSQL does not build from what is left of
    // them.
    FBuilt = true;
    FBindingCheckedFor = nullptr;
    FRootAO = std::move(Root);
    TKLDAO &root = *FRootAO;
    // The outer query has to be set before the conditions are applied, since their columns are
    // looked up in it.
    root.FParentQueryAO = ParentQueryAO;
    root.FParentCursor = ParentCursor;
    if (TKLDExpression *left = FRootNode->SelectCommand->SearchCondition.get()) {
        ApplyFilterParts(*left, &root, ParentQueryAO, ParentCursor, true, false);
        if (!left->IsEmpty())
            throw EKLDException(kErrSearchConditionNotApplicable);
    }
    Execute(root, false, ParentQueryAO, ParentCursor);
    ResultDataset = root.ResultDataset();
}

// Runs the statement in one of three ways: by resuming the parked tree, by building from fresh or
// copied expressions, or by parsing the text again and then building. Afterwards it sets the
// result and its read-only state, and fills the INTO table if the run did not write into it
// directly.
void TKLDSQLUnion::ExecSQL(TKLDQuery &Query, bool IsRoot, bool RequestLive, bool &ReadOnly, TKLDAO *ParentQueryAO,
                           TKLDCursor *ParentCursor)
{
    RowsAffected = 0;
    FBindingCheckedFor = nullptr;
    // A tree parked by the last run runs again while its table holds what
    // it was built on; else it goes, and its build's expressions with it.
    const bool parked = std::exchange(FTreeKept, false);
    // A parked tree is bound to no outer query, so only a top-level run may resume it. The attempt
    // stands last because it acts on the tree's tables.
    const bool resumed =
        parked && IsRoot && !ParentQueryAO && FRootAO->ResumeRun(Query.SessionName(), Query.DatabaseName());
    if (!resumed) {
        if (parked)
            ReleaseBuild();
        // The first build can use the parse as it is. From the second on it needs copies, and
        // without them the text is read again.
        if (std::exchange(FBuilt, true) && !CanBuildAgain())
            Reparse();
        FRootAO.reset();
        FRootAO = BuildAOTree(Query, RequestLive, ParentQueryAO, ParentCursor, false);
    }
    TKLDAO &root = *FRootAO;
    // The statement's result is the query's to read until its next run.
    if (IsRoot && IntoTable.empty())
        root.FResultPool = &Query.ResultTablePool();
    // Asked only of a newly built tree, and only before it runs. A resumed tree went through this
    // when it was built.
    if (!resumed && IsRoot && IntoTable.empty() && !RequestLive && root.CanRunAgain())
        root.KeepChildForNextRun();
    const bool inMemory = IntoMemory || Query.InMemory();
    // With IMMEDIATE the operator writes its result straight into the target table. A plain table
    // operator has no result of its own to direct there, so that case is copied after the run.
    if (!IntoTable.empty() && !root.FIsAOTable && IntoImmediate)
        root.SetResultTable(inMemory, true, IntoTable,
                            IntoDatabase.empty() && !IntoMemory ? Query.DatabaseName() : IntoDatabase);
    Execute(root, IsRoot, ParentQueryAO, ParentCursor);
    if (IsRoot) {
        // Read-only unless a live result was asked for and the root is a table; a live request
        // with INTO is not marked read-only either.
        ReadOnly = !RequestLive || (!root.FIsAOTable && IntoTable.empty());
        if (auto *table = dynamic_cast<TKLDAOTable *>(&root); table && RequestLive)
            table->ApplyProjectionForLiveResult();
    }
    ResultDataset = root.ResultDataset();
    // The cursor carries its own flag, which has to agree with what the caller is told. A result
    // that has no cursor is skipped.
    if (IsRoot && ResultDataset->Handle())
        ResultDataset->Handle()->FReadOnly = ReadOnly;
    // Covers the two cases in which the run did not fill the target: a plain table as the root,
    // and INTO without IMMEDIATE.
    if (!IntoTable.empty() && (root.FIsAOTable || !IntoImmediate))
        CopyIntoTable(Query);
}

// Copies the result row by row into a new table of the same columns. A table of that name that
// already exists is deleted first, so its old rows are lost.
void TKLDSQLUnion::CopyIntoTable(TKLDQuery &Query)
{
    TKLDTable &source = *FRootAO->ResultDataset();
    const bool inMemory = IntoMemory || Query.InMemory();
    TKLDTable target;
    target.SetSessionName(Query.SessionName());
    if (inMemory)
        target.SetInMemory(true);
    else
        target.SetDatabaseName(Query.DatabaseName());
    target.SetTableName(IntoTable);
    TKLDDatabase *database = Query.Database();
    // The database is kept silent during the copy, and its earlier setting is put back both at the
    // end and before the error is raised.
    const bool silent = database && database->SilentMode();
    if (database)
        database->SetSilentMode(true);
    try {
        for (std::int32_t i = 0; i < source.FieldCount(); ++i) {
            // An auto-increment column becomes a plain integer one, so the target takes the copied
            // numbers as they are instead of making its own.
            const TField &f = source.Fields(i);
            target.FieldDefs().Add(f.FieldName(), f.DataType() == ftAutoInc ? ftInteger : f.DataType(), f.Size());
        }
        if (target.Exists())
            target.DeleteTable();
        target.CreateTable();
        target.Open();
        for (source.First(); !source.Eof(); source.Next()) {
            target.Append();
            for (std::int32_t i = 0; i < source.FieldCount(); ++i) {
                TKLDVariant value;
                source.GetFieldValue(value, i, false);
                // NULLs are not written: the column is just left unset in the appended record.
                if (!value.IsNull())
                    target.SetFieldValue(value, i, false);
            }
            target.Post();
        }
        target.Close();
    } catch (const std::exception &e) {
        if (database)
            database->SetSilentMode(silent);
        // Whatever went wrong is reported as one import error that carries the first error's text,
        // so the caller sees a single kind of failure.
        throw EKLDException(kErrErrorImportingTable, {std::string(e.what())});
    }
    if (database)
        database->SetSilentMode(silent);
}
