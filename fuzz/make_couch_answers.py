#!/usr/bin/env python3
"""Writes the seeds of the couch_answer harness: answers of a CouchDB server
as the cloud back end reads them (changes pages in the numbered and the
opaque sequence styles, a live-change answer, _all_docs and _bulk_docs
results), and hostile ones: a last_seq nested 100,000 deep, answers just
inside and just past the nesting bound (128), and answers within the byte cap
that hold more values than the back end reads (1,048,576).

    fuzz/make_couch_answers.py        # writes them where the fuzz replay finds them
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
DEPTH = 128
VALUES = 1 << 20


def doc(name, rev, favorite=1):
    return {"_id": name, "_rev": rev, "recordType": "AttributedObject",
            "fields": {"m_Favorite": {"type": "integer", "value": str(favorite)},
                       "m_UserNotes": {"type": "string", "value": "Orion \u2014 M42"},
                       "RA_Radians": {"type": "double", "value": 1.4633},
                       "lastModified": {"type": "date", "value": 1.7e9},
                       "m_Locked": {"type": "boolean", "value": False},
                       "blob": {"type": "bytes", "value": "00fe"}}}


def seeds():
    page = {"results": [{"seq": 1, "id": "ATTR1", "changes": [{"rev": "1-a"}], "doc": doc("ATTR1", "1-a")},
                        {"seq": 2, "id": "ATTR2", "changes": [{"rev": "2-b"}], "deleted": True},
                        {"seq": 3, "id": "_design/x", "changes": [{"rev": "1-c"}]},
                        {"seq": 4, "id": "odd", "changes": [{"rev": "1-d"}], "doc": {"_id": "odd"}}],
            "last_seq": 4, "pending": 0}
    opaque = {"results": [{"seq": "5-g1AAAA", "id": "ATTR3", "changes": [{"rev": "3-e"}],
                           "doc": doc("ATTR3", "3-e", 0)}],
              "last_seq": "5-g1AAAAeJzLYWBg", "pending": 2}
    live = {"results": [{"seq": 9, "id": "ATTR4", "changes": [{"rev": "1-f"}]}], "last_seq": 9}
    all_docs = {"total_rows": 3, "rows": [
        {"id": "ATTR1", "key": "ATTR1", "value": {"rev": "1-a"}, "doc": doc("ATTR1", "1-a")},
        {"key": "ATTR9", "error": "not_found"},
        {"id": "ATTR2", "key": "ATTR2", "value": {"rev": "2-b", "deleted": True}, "doc": None}]}
    bulk = [{"ok": True, "id": "ATTR1", "rev": "2-a"},
            {"id": "ATTR2", "error": "conflict", "reason": "Document update conflict."}]
    # Documents the server's rules or limits reject, beside one written.
    rejected = [{"ok": True, "id": "ATTR1", "rev": "2-a"},
                {"id": "ATTR2", "error": "forbidden", "reason": "only admins may write \u0007" + "x" * 300},
                {"id": "ATTR3", "error": "unauthorized", "reason": None},
                {"id": "ATTR4", "error": "too_large", "reason": "Document too large \u2014 " + "\u00e9" * 200},
                {"id": "ATTR5", "error": 7}]
    # Pages whose sequence goes round (5, 3, 5, ...) with more to come.
    cycle_a = {"results": [{"seq": 5, "id": "ATTR1", "changes": [{"rev": "1-a"}], "doc": doc("ATTR1", "1-a")}],
               "last_seq": 5, "pending": 1}
    cycle_b = {"results": [{"seq": 3, "id": "ATTR2", "changes": [{"rev": "1-b"}], "doc": doc("ATTR2", "1-b")}],
               "last_seq": 3, "pending": 1}
    out = {name: json.dumps(value, ensure_ascii=False).encode() for name, value in
           {"changes_page.json": page, "changes_opaque_seq.json": opaque, "live_change.json": live,
            "all_docs.json": all_docs, "bulk_docs.json": bulk, "bulk_docs_rejected.json": rejected,
            "changes_cycle_a.json": cycle_a, "changes_cycle_b.json": cycle_b}.items()}
    out["unpaired_surrogate.json"] = b'{"results":[{"id":"\\udcff","changes":[]}],"last_seq":"\\ud800x"}'
    out["last_seq_deep_100000.json"] = (b'{"results":[{"seq":1,"id":"x","changes":[{"rev":"1-x"}]}],"last_seq":' +
                                        b'[' * 100000 + b']' * 100000 + b'}')
    # The answer's object is the first level.
    out["nested_128.json"] = b'{"results":[],"last_seq":1,"x":' + b'[' * (DEPTH - 1) + b']' * (DEPTH - 1) + b'}'
    out["nested_129.json"] = b'{"results":[],"last_seq":1,"x":' + b'[' * DEPTH + b']' * DEPTH + b'}'
    out["values_past_bound.json"] = b'{"results":[],"last_seq":1,"x":[' + b'0,' * VALUES + b'0]}'
    # Nested lists side by side, each within the depth: dense in values.
    block = b'[' * 10 + b']' * 10
    out["dense_nested.json"] = b'{"rows":[' + b','.join([block] * (VALUES // 10 + 1)) + b']}'
    return out


def main():
    folder = os.path.join(HERE, 'corpus', 'couch_answer')
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds().items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
