#!/usr/bin/env python3
"""Generates both sides of the native core bridge from native_core.schema.

  generate.py SCHEMA OUT_DIR schema   records, codec and operation table (shared by both sides)
  generate.py SCHEMA OUT_DIR native   the native core's handler declarations and dispatcher
  generate.py SCHEMA OUT_DIR app      the application's NativeCoreApi, NativeCoreApiImpl and operation functions
"""

import hashlib
import os
import re
import sys
from dataclasses import dataclass, field

PRIMITIVES = {
    "bool": ("bool", "bool"),
    "u8": ("uint8_t", "u_8"),
    "u16": ("uint16_t", "u_16"),
    "u32": ("uint32_t", "u_32"),
    "i32": ("int32_t", "i_32"),
    "i64": ("int64_t", "i_64"),
    "u64": ("uint64_t", "u_64"),
    "String": ("std::string", "String"),
    "pair": ("wire::StringPair", "record_string_string"),
    "unit": ("void", "unit"),
}
CPP_KEYWORDS = {"auto", "default", "delete", "new", "class", "private", "public", "register", "template"}


@dataclass
class Type:
    kind: str  # primitive, opt, list, sink, enum, record
    name: str
    inner: "Type" = None

    def cpp(self):
        if self.kind == "primitive":
            return PRIMITIVES[self.name][0]
        if self.kind == "opt":
            return f"std::optional<{self.inner.cpp()}>"
        if self.kind == "list":
            return f"wire::List<{self.inner.cpp()}>"
        if self.kind == "sink":
            return f"ProgressSink<{self.inner.cpp()}>"
        return self.name

    def snake(self):
        if self.kind == "primitive":
            return PRIMITIVES[self.name][1]
        if self.kind == "opt":
            if self.inner.kind == "primitive" and self.inner.name == "String":
                return "opt_String"
            return "opt_box_autoadd_" + self.inner.snake()
        if self.kind == "list":
            if self.inner.kind == "primitive" and self.inner.name == "String":
                return "list_String"
            return "list_" + self.inner.snake()
        return snake_case(self.name)

    def is_unit(self):
        return self.kind == "primitive" and self.name == "unit"

    def by_value(self):
        return self.kind == "enum" or (self.kind == "primitive" and self.name not in ("String", "pair"))


@dataclass
class Field:
    name: str
    type: Type
    constant: str = None  # what the application's encoder always writes
    accessor: str = None  # the name that says what a fixed wire name holds
    doc: str = None  # what the field holds, from the comment after it


@dataclass
class Record:
    name: str
    family: str
    fields: list = field(default_factory=list)
    like: str = None  # a record whose fields this one repeats, with converters both ways


@dataclass
class Enum:
    name: str
    family: str
    values: list


@dataclass
class Operation:
    number: int
    name: str
    args: list
    result: Type
    error: str

    def upper(self):
        return self.name[0].upper() + self.name[1:]

    def sink(self):
        return next((a for a in self.args if a.type.kind == "sink"), None)


def snake_case(name):
    return re.sub(r"(?<!^)(?=[A-Z])", "_", name).lower()


def cpp_value_name(value):
    return value + "_" if value in CPP_KEYWORDS else value


class Schema:
    def __init__(self, text):
        self.enums = {}
        self.records = {}
        self.operations = []
        self.text = text
        self._parse(text)

    def parse_type(self, text):
        text = text.strip()
        m = re.fullmatch(r"(opt|list|sink)<(.+)>", text)
        if m:
            return Type(m.group(1), m.group(1), self.parse_type(m.group(2)))
        if text in PRIMITIVES:
            return Type("primitive", text)
        if text in self.enums:
            return Type("enum", text)
        if text in self.records:
            return Type("record", text)
        raise SystemExit(f"schema: unknown type {text!r}")

    def _parse(self, text):
        lines = [(i + 1, l.rstrip()) for i, l in enumerate(text.splitlines())]
        lines = [(n, l) for n, l in lines if l.strip() and not l.lstrip().startswith("#")]
        # Enumerations and record names first, so that fields and arguments may name any of them.
        for _, line in lines:
            m = re.fullmatch(r"enum (\w+) (\w+): (.+)", line)
            if m:
                self.enums[m.group(1)] = Enum(m.group(1), m.group(2), m.group(3).split())
            m = re.fullmatch(r"record (\w+) (\w+)(?: like (\w+))?", line)
            if m:
                self.records[m.group(1)] = Record(m.group(1), m.group(2), like=m.group(3))
        current = None
        for number, line in lines:
            if line.startswith("enum "):
                current = None
            elif line.startswith("record "):
                current = self.records[line.split()[1]]
                if current.like is not None:
                    if current.like not in self.records or not self.records[current.like].fields:
                        raise SystemExit(f"schema:{number}: {current.like!r} is not a record written above")
                    current.fields = list(self.records[current.like].fields)
                    current = None  # a record like another has no fields of its own
            elif line.startswith("  "):
                m = re.fullmatch(r"\s+(\w+): ([^=#]+?)(?: as (\w+))?(?: = ([^#]+?))?(?:\s+# (.+))?", line)
                if not m or current is None:
                    raise SystemExit(f"schema:{number}: bad field line")
                current.fields.append(Field(m.group(1), self.parse_type(m.group(2)), m.group(4),
                                            m.group(3), m.group(5)))
                names = [f.name for f in current.fields] + [f.accessor for f in current.fields if f.accessor]
                if len(names) != len(set(names)):
                    raise SystemExit(f"schema:{number}: a name used twice in {current.name}")
            elif line.startswith("op "):
                current = None
                m = re.fullmatch(r"op (\d+) (\w+)\((.*)\) -> (\S+) ! (NativeError|TunnelFailure|none)", line)
                if not m:
                    raise SystemExit(f"schema:{number}: bad operation line")
                args = []
                for part in filter(None, (p.strip() for p in m.group(3).split(","))):
                    am = re.fullmatch(r"(\w+): ([^=]+?)(?: = (.+))?", part)
                    args.append(Field(am.group(1), self.parse_type(am.group(2)), am.group(3)))
                self.operations.append(
                    Operation(int(m.group(1)), m.group(2), args, self.parse_type(m.group(4)), m.group(5)))
            else:
                raise SystemExit(f"schema:{number}: cannot read {line!r}")
        self.operations.sort(key=lambda o: o.number)

    def build_identity(self):
        digest = hashlib.sha256(self.text.encode("utf-8")).digest()
        return int.from_bytes(digest[:4], "little", signed=True)

    def families(self):
        names = []
        for item in list(self.enums.values()) + list(self.records.values()):
            if item.family not in names:
                names.append(item.family)
        return names

    def records_in_order(self):
        """Records ordered so that each comes after the records it contains."""
        done, ordered = set(), []

        def visit(record):
            if record.name in done:
                return
            done.add(record.name)
            for f in record.fields:
                t = f.type
                while t.kind in ("opt", "list"):
                    t = t.inner
                if t.kind == "record":
                    visit(self.records[t.name])
            ordered.append(record)

        for r in self.records.values():
            visit(r)
        return ordered


HEADER = "// Generated from schema/native_core.schema by schema/generate.py. Do not edit.\n"


def write(out_dir, rel, text):
    path = os.path.join(out_dir, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path) and open(path, encoding="utf-8").read() == text:
        return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


# ---------------------------------------------------------------------------------------------- shared


def gen_records(schema, family):
    out = [HEADER, "#pragma once\n", "#include <array>", "#include <cstdint>", "#include <optional>",
           "#include <string>", "#include <string_view>\n", '#include "torvane/schema/wire.h"']
    needed = set()
    for r in schema.records.values():
        if r.family != family:
            continue
        if r.like is not None and schema.records[r.like].family != family:
            needed.add(schema.records[r.like].family)
        for f in r.fields:
            t = f.type
            while t.kind in ("opt", "list"):
                t = t.inner
            if t.kind in ("record", "enum"):
                other = (schema.records.get(t.name) or schema.enums.get(t.name)).family
                if other != family:
                    needed.add(other)
    for other in sorted(needed):
        out.append(f'#include "torvane/schema/records_{other}.h"')
    out.append("\nnamespace torvane {\n")
    for e in schema.enums.values():
        if e.family != family:
            continue
        values = ", ".join(cpp_value_name(v) for v in e.values)
        out.append(f"enum class {e.name} : int32_t {{ {values} }};")
        out.append(f"inline constexpr std::array<{e.name}, {len(e.values)}> k{e.name}Values{{"
                   + ", ".join(f"{e.name}::{cpp_value_name(v)}" for v in e.values) + "};")
        out.append(f"// The value's own name, such as \"{e.values[0]}\".")
        out.append(f"std::string_view valueName({e.name} value);")
        out.append(f"// The printed form, such as \"{e.name}.{e.values[0]}\".")
        out.append(f"std::string toString({e.name} value);\n")
    for r in schema.records_in_order():
        if r.family != family:
            continue
        out.append(f"struct {r.name} {{")
        for f in r.fields:
            if f.doc:
                out.append(f"  // {f.doc}")
            out.append(f"  {f.type.cpp()} {f.name}{{}};")
        named = [f for f in r.fields if f.accessor]
        if named:
            out.append("\n  // The fields above whose wire names are fixed, under names that say what they hold.")
        for f in named:
            out.append(f"  const {f.type.cpp()}& {f.accessor}() const {{ return {f.name}; }}")
            out.append(f"  {f.type.cpp()}& {f.accessor}() {{ return {f.name}; }}")
        out.append(f"\n  bool operator==(const {r.name}& other) const;")
        out.append("  size_t hashValue() const;")
        out.append("};\n")
    for r in schema.records_in_order():
        if r.family == family and r.like is not None:
            out += gen_converters(r, schema.records[r.like])
    out.append("}  // namespace torvane\n")
    for r in schema.records.values():
        if r.family == family:
            out.append(f"template <>\nstruct std::hash<torvane::{r.name}> {{\n"
                       f"  size_t operator()(const torvane::{r.name}& v) const {{ return v.hashValue(); }}\n}};\n")
    return "\n".join(out)


def gen_converters(record, like):
    """Copies between a record and the one whose fields it repeats; lists are shared, not copied."""
    out = [f"// A {record.name} holds the fields of a {like.name} and is a record of its own; a list",
           "// is shared by the copy, not copied."]
    for target, source in ((record, like), (like, record)):
        values = ", ".join(f"from.{f.name}" for f in source.fields)
        out.append(f"inline {target.name} to{target.name}(const {source.name}& from) {{")
        out.append(f"  return {target.name}{{{values}}};\n}}")
    out.append("")
    return out


def gen_records_all(schema):
    out = [HEADER, "#pragma once\n"]
    out += [f'#include "torvane/schema/records_{f}.h"' for f in schema.families()]
    return "\n".join(out) + "\n"


def gen_codec_header(schema):
    out = [HEADER, "#pragma once\n", '#include "torvane/schema/records.h"', '#include "torvane/schema/wire.h"\n',
           "namespace torvane::wire {\n"]
    for e in schema.enums.values():
        out.append(f"{e.name} readValue(WireReader& r, Tag<{e.name}>);")
        out.append(f"void writeValue(WireWriter& w, {e.name} v);")
    for r in schema.records_in_order():
        out.append(f"{r.name} readValue(WireReader& r, Tag<{r.name}>);")
        out.append(f"void writeValue(WireWriter& w, const {r.name}& v);")
    out.append("\n}  // namespace torvane::wire\n")
    return "\n".join(out)


def gen_codec_source(schema):
    out = [HEADER, '#include "torvane/schema/codec.h"\n', "namespace torvane {\n"]
    for e in schema.enums.values():
        out.append(f"std::string_view valueName({e.name} value) {{")
        out.append("  switch (value) {")
        for v in e.values:
            out.append(f"    case {e.name}::{cpp_value_name(v)}: return \"{v}\";")
        out.append("  }\n  return \"?\";\n}\n")
        out.append(f"std::string toString({e.name} value) {{ return \"{e.name}.\" + std::string(valueName(value)); }}\n")
    for r in schema.records.values():
        out.append(f"bool {r.name}::operator==(const {r.name}& other) const {{")
        cond = " &&\n         ".join(f"wire::fieldEquals({f.name}, other.{f.name})" for f in r.fields)
        out.append(f"  return {cond};\n}}\n")
        out.append(f"size_t {r.name}::hashValue() const {{")
        h = " ^ ".join(f"wire::hashField({f.name})" for f in r.fields)
        out.append(f"  return {h};\n}}\n")
    out.append("}  // namespace torvane\n\nnamespace torvane::wire {\n")
    for e in schema.enums.values():
        out.append(f"{e.name} readValue(WireReader& r, Tag<{e.name}>) {{")
        out.append(f"  return static_cast<{e.name}>(r.readEnumPosition({len(e.values)}, \"{e.name}\"));\n}}\n")
        out.append(f"void writeValue(WireWriter& w, {e.name} v) {{ w.writeEnumPosition(static_cast<int32_t>(v)); }}\n")
    for r in schema.records_in_order():
        out.append(f"{r.name} readValue(WireReader& r, Tag<{r.name}>) {{")
        out.append(f"  {r.name} v;")
        for f in r.fields:
            out.append(f"  v.{f.name} = read<{f.type.cpp()}>(r);")
        out.append("  return v;\n}\n")
        out.append(f"void writeValue(WireWriter& w, const {r.name}& v) {{")
        for f in r.fields:
            if f.constant is not None:
                out.append(f"  // Always sent as {f.constant}, whatever the field holds.")
                out.append(f"  writeValue(w, {f.type.cpp()}({f.constant}));")
            else:
                out.append(f"  writeValue(w, v.{f.name});")
        out.append("}\n")
    out.append("}  // namespace torvane::wire\n")
    return "\n".join(out)


def gen_operations_header(schema):
    out = [HEADER, "#pragma once\n", "#include <array>", "#include <cstdint>\n", "namespace torvane::schema {\n",
           "// Both sides compile this in; a library of another build is refused at start-up.",
           f"inline constexpr int32_t kBuildIdentity = {schema.build_identity()};\n",
           "enum class ErrorType { none, nativeError, tunnelFailure };\n",
           "struct OperationInfo {\n  int32_t number;\n  const char* name;\n  ErrorType error;\n  bool streams;\n};\n",
           f"inline constexpr std::array<OperationInfo, {len(schema.operations)}> kOperations{{{{"]
    for op in schema.operations:
        err = {"none": "none", "NativeError": "nativeError", "TunnelFailure": "tunnelFailure"}[op.error]
        streams = "true" if op.sink() else "false"
        out.append(f"    {{{op.number}, \"{op.name}\", ErrorType::{err}, {streams}}},")
    out.append("}};\n")
    out.append("// The operation with that number, or nullptr.")
    out.append("constexpr const OperationInfo* findOperation(int32_t number) {")
    out.append("  for (const auto& op : kOperations)\n    if (op.number == number) return &op;")
    out.append("  return nullptr;\n}\n")
    out.append("}  // namespace torvane::schema\n")
    return "\n".join(out)


# ---------------------------------------------------------------------------------------------- native


def native_param(arg):
    if arg.type.kind == "sink":
        return f"{arg.type.cpp()}& {arg.name}"
    if arg.type.by_value():
        return f"{arg.type.cpp()} {arg.name}"
    return f"const {arg.type.cpp()}& {arg.name}"


def native_result(op):
    return "void" if op.result.is_unit() else op.result.cpp()


def gen_native_handlers(schema):
    out = [HEADER, "#pragma once\n", '#include "native/src/core/progress_sink.h"', '#include "torvane/schema/records.h"\n',
           "// One handler per operation, run on a worker thread. A handler returns its result or throws",
           "// NativeErrorException / TunnelFailureException; anything else becomes a native fault.",
           "namespace torvane::native::ops {\n"]
    for op in schema.operations:
        # The handlers live in the families; the sink they are given is the core's.
        params = ", ".join(native_param(a) for a in op.args).replace("ProgressSink<", "core::ProgressSink<")
        out.append(f"{native_result(op)} {op.name}({params});  // {op.number}")
    out.append("\n}  // namespace torvane::native::ops\n")
    return "\n".join(out)


def gen_native_dispatch(schema):
    out = [HEADER, '#include "native/src/core/operation_table.h"\n', '#include "torvane/schema/codec.h"',
           '#include "native/generated/handlers.h"\n', "namespace torvane::native::core {\n", "namespace {\n"]
    for op in schema.operations:
        plain = [a for a in op.args if a.type.kind != "sink"]
        out.append(f"struct Args{op.number} {{")
        for a in plain:
            out.append(f"  {a.type.cpp()} {a.name};")
        if op.sink():
            out.append("  std::string sinkPort;")
        out.append("};\n")
        out.append(f"Args{op.number} readArgs{op.number}([[maybe_unused]] wire::WireReader& r) {{")
        out.append(f"  Args{op.number} a;")
        for a in plain:
            out.append(f"  a.{a.name} = wire::read<{a.type.cpp()}>(r);")
        if op.sink():
            out.append("  a.sinkPort = r.readString();")
        out.append("  return a;\n}\n")
    out.append("}  // namespace\n")
    out.append("void decodeArguments(int32_t operation, wire::WireReader& r) {")
    out.append("  switch (operation) {")
    for op in schema.operations:
        out.append(f"    case {op.number}: readArgs{op.number}(r); return;")
    out.append("  }")
    out.append("  throw UnknownOperation(operation);\n}\n")
    out.append("void runOperation(int32_t operation, wire::WireReader& r, Reply& reply) {")
    out.append("  switch (operation) {")
    for op in schema.operations:
        out.append(f"    case {op.number}: {{")
        if op.args:
            out.append(f"      auto a = readArgs{op.number}(r);")
        else:
            out.append(f"      readArgs{op.number}(r);")
        call_args = []
        sink = op.sink()
        if sink:
            out.append(f"      {sink.type.cpp()} sink(a.sinkPort);")
        for arg in op.args:
            call_args.append("sink" if arg.type.kind == "sink" else f"a.{arg.name}")
        call = f"ops::{op.name}({', '.join(call_args)})"
        if sink:
            out.append("      try {")
            out.append(f"        {call};")
            out.append("      } catch (...) {")
            out.append("        sink.fail(std::current_exception());")
            out.append("        throw;")
            out.append("      }")
            out.append("      sink.end();")
            out.append("      reply.success([](wire::WireWriter&) {});")
        elif op.result.is_unit():
            out.append(f"      {call};")
            out.append("      reply.success([](wire::WireWriter&) {});")
        else:
            out.append(f"      auto result = {call};")
            out.append("      reply.success([&](wire::WireWriter& w) { wire::writeValue(w, result); });")
        out.append("      return;\n    }")
    out.append("  }")
    out.append("  throw UnknownOperation(operation);\n}\n")
    out.append("}  // namespace torvane::native::core\n")
    return "\n".join(out)


# ---------------------------------------------------------------------------------------------- app


def app_params(op, for_function):
    params = []
    for a in op.args:
        if a.type.kind == "sink":
            continue
        if for_function and a.constant is not None:
            continue
        params.append(f"{a.type.cpp()} {a.name}")
    return params


def app_result(op):
    if op.sink():
        return f"async::Stream<{op.sink().type.inner.cpp()}>"
    inner = "void" if op.result.is_unit() else op.result.cpp()
    return f"async::Future<{inner}>"


def reached_types(schema, roots):
    """The types `roots` name and every type they contain, by their snake names; sinks are left out."""
    seen = {}

    def add(t):
        if t.kind == "sink" or t.snake() in seen:
            return
        seen[t.snake()] = t
        if t.kind in ("opt", "list"):
            add(t.inner)
        if t.kind == "record":
            for f in schema.records[t.name].fields:
                add(f.type)

    for t in roots:
        add(t)
    return seen


def decoded_types(schema):
    """Every type the application decodes (results, error values, stream items), and what they contain."""
    roots = []
    for op in schema.operations:
        roots.append(op.result)
        if op.sink():
            roots.append(op.sink().type.inner)
    return reached_types(schema, roots)


def encoded_types(schema):
    """Every type the application encodes (the arguments), and what they contain."""
    return reached_types(schema, [a.type for op in schema.operations for a in op.args])


def gen_app_api_header(schema):
    out = [HEADER, "#pragma once\n", "#include <cstdint>", "#include <optional>", "#include <string>\n",
           '#include "platform/async/future.h"', '#include "platform/async/stream.h"',
           '#include "torvane/schema/records.h"', '#include "torvane/schema/wire.h"\n',
           "namespace torvane::app::bridge {\n", "namespace wire = torvane::wire;\n",
           "class ReplyHandler;", "class NativeCoreWire;\n",
           "// One method per native operation, arguments in wire order.",
           "class NativeCoreApi {\n public:\n  virtual ~NativeCoreApi() = default;\n"]
    for op in schema.operations:
        out.append(f"  virtual {app_result(op)} coreApi{op.upper()}({', '.join(app_params(op, False))}) = 0;")
    out.append("};\n")
    out.append("class NativeCoreApiImpl final : public NativeCoreApi {\n public:")
    out.append("  NativeCoreApiImpl(ReplyHandler& handler, NativeCoreWire& wire) : handler_(handler), wire_(wire) {}\n")
    for op in schema.operations:
        out.append(f"  {app_result(op)} coreApi{op.upper()}({', '.join(app_params(op, False))}) override;")
    out.append("")
    for snake, t in sorted(decoded_types(schema).items()):
        ret = "void" if t.is_unit() else t.cpp()
        out.append(f"  static {ret} wire_decode_{snake}(wire::WireReader& r);")
    out.append("  static std::exception_ptr wire_decode_NativeError(wire::WireReader& r);")
    out.append("  static std::exception_ptr wire_decode_tunnel_failure(wire::WireReader& r);")
    for snake, t in sorted(encoded_types(schema).items()):
        param = t.cpp() if t.by_value() else f"const {t.cpp()}&"
        out.append(f"  static void wire_encode_{snake}({param} value, wire::WireWriter& w);")
    out.append("  // Every enumeration is written by this one encoder: its position as a uint32.")
    out.append("  template <class E>\n  static void wire_encode_database_type(E value, wire::WireWriter& w) {")
    out.append("    w.writeEnumPosition(static_cast<int32_t>(value));\n  }\n")
    out.append(" private:\n  ReplyHandler& handler_;\n  NativeCoreWire& wire_;\n};\n")
    out.append("}  // namespace torvane::app::bridge\n")
    return "\n".join(out)


def gen_app_api_source(schema):
    out = [HEADER, '#include "app/src/bridge/api/bridge_generated.h"\n', '#include "torvane/schema/codec.h"\n',
           "namespace torvane::app::bridge {\n"]
    for snake, t in sorted(decoded_types(schema).items()):
        if t.is_unit():
            out.append(f"void NativeCoreApiImpl::wire_decode_{snake}(wire::WireReader&) {{}}\n")
        else:
            out.append(f"{t.cpp()} NativeCoreApiImpl::wire_decode_{snake}(wire::WireReader& r) {{")
            out.append(f"  return wire::read<{t.cpp()}>(r);\n}}\n")
    out.append("std::exception_ptr NativeCoreApiImpl::wire_decode_NativeError(wire::WireReader& r) {")
    out.append("  return std::make_exception_ptr(NativeError(r.readString()));\n}\n")
    out.append("std::exception_ptr NativeCoreApiImpl::wire_decode_tunnel_failure(wire::WireReader& r) {")
    out.append("  return std::make_exception_ptr(TunnelFailureError(wire::read<TunnelFailure>(r)));\n}\n")
    for snake, t in sorted(encoded_types(schema).items()):
        param = t.cpp() if t.by_value() else f"const {t.cpp()}&"
        out.append(f"void NativeCoreApiImpl::wire_encode_{snake}({param} value, wire::WireWriter& w) {{")
        out.append("  wire::writeValue(w, value);\n}\n")
    for op in schema.operations:
        params = ", ".join(app_params(op, False))
        err = {"none": "ErrorDecoder{}", "NativeError": "ErrorDecoder{&wire_decode_NativeError}",
               "TunnelFailure": "ErrorDecoder{&wire_decode_tunnel_failure}"}[op.error]
        plain = [a for a in op.args if a.type.kind != "sink"]
        out.append(f"{app_result(op)} NativeCoreApiImpl::coreApi{op.upper()}({params}) {{")
        if op.sink():
            item = op.sink().type.inner
            out.append(f"  auto sink = handler_.createProgressSink<{item.cpp()}>(")
            out.append(f"      &wire_decode_{item.snake()}, ErrorDecoder{{&wire_decode_NativeError}});")
            out.append(f"  handler_.executeFeeding(sink, &wire_decode_unit, {err}, [&](int64_t replyPort) {{")
        else:
            inner = "void" if op.result.is_unit() else op.result.cpp()
            out.append(f"  return handler_.execute<{inner}>(&wire_decode_{op.result.snake()}, {err}, [&](int64_t replyPort) {{")
        out.append("    ArgumentBuffer buffer(wire_);")
        for a in plain:
            out.append(f"    wire_encode_{a.type.snake()}({a.name}, buffer.writer());")
        if op.sink():
            out.append("    buffer.writer().writeString(std::to_string(sink.port()));")
        out.append(f"    buffer.dispatch({op.number}, replyPort);")
        out.append("  });")
        if op.sink():
            out.append("  return sink.stream();")
        out.append("}\n")
    out.append("}  // namespace torvane::app::bridge\n")
    return "\n".join(out)


def gen_app_functions_header(schema):
    out = [HEADER, "#pragma once\n", '#include "app/generated/native_core_api.h"\n',
           "// The native operations as the application calls them. Each raises a StateError at once when the",
           "// native core has not been initialised.",
           "namespace torvane::app::bridge {\n"]
    for op in schema.operations:
        params = app_params(op, True)
        if op.name == "openSshfsMountInFileManager":
            params = [p if not p.endswith(" fileManager") else p + " = std::nullopt" for p in params]
        out.append(f"{app_result(op)} {op.name}({', '.join(params)});")
    out.append("\n}  // namespace torvane::app::bridge\n")
    return "\n".join(out)


def gen_app_functions_source(schema):
    out = [HEADER, '#include "app/src/bridge/api/api.h"\n', '#include "app/src/bridge/api/bridge_generated.h"\n',
           "namespace torvane::app::bridge {\n"]
    for op in schema.operations:
        params = ", ".join(app_params(op, True))
        args = []
        for a in op.args:
            if a.type.kind == "sink":
                continue
            args.append(f"{a.type.cpp()}({a.constant})" if a.constant is not None else f"std::move({a.name})")
        out.append(f"{app_result(op)} {op.name}({params}) {{")
        out.append(f"  return NativeCore::instance().api().coreApi{op.upper()}({', '.join(args)});\n}}\n")
    out.append("}  // namespace torvane::app::bridge\n")
    return "\n".join(out)


def main():
    schema_path, out_dir, part = sys.argv[1:4]
    schema = Schema(open(schema_path, encoding="utf-8").read())
    count = len(schema.operations)
    if count != len({o.number for o in schema.operations}):
        raise SystemExit("schema: an operation number is used twice")
    if part == "schema":
        for fam in schema.families():
            write(out_dir, f"torvane/schema/records_{fam}.h", gen_records(schema, fam))
        write(out_dir, "torvane/schema/records.h", gen_records_all(schema))
        write(out_dir, "torvane/schema/codec.h", gen_codec_header(schema))
        write(out_dir, "torvane/schema/codec.cc", gen_codec_source(schema))
        write(out_dir, "torvane/schema/operations.h", gen_operations_header(schema))
    elif part == "native":
        write(out_dir, "native/generated/handlers.h", gen_native_handlers(schema))
        write(out_dir, "native/generated/dispatch.cc", gen_native_dispatch(schema))
    elif part == "app":
        write(out_dir, "app/generated/native_core_api.h", gen_app_api_header(schema))
        write(out_dir, "app/generated/native_core_api.cc", gen_app_api_source(schema))
        write(out_dir, "app/generated/operations.h", gen_app_functions_header(schema))
        write(out_dir, "app/generated/operations.cc", gen_app_functions_source(schema))
    else:
        raise SystemExit(f"unknown part {part}")


if __name__ == "__main__":
    main()
