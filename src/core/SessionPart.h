#pragma once
// What a feature with state that lives only while joined does when the
// session starts and ends (CSession calls it).

// A feature with state that lives only while joined.
class ISessionPart {
public:
    virtual ~ISessionPart() = default;
    // The link was opened, by the user or by a new join: what runs while
    // joined starts (again).
    virtual void OnJoin() {}
    // The session ended (offline, or a new join that failed): what only a
    // joined session has is forgotten.
    virtual void OnSessionEnd() {}
};
