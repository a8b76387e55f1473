"""The resources of the built kova.exe, read back from the file with a PE
reader: the version information (the strings Explorer shows and the binary
version words, all from the build's version) and the application manifest
(asInvoker; Windows 7, 8, 8.1 and 10/11 declared, so the system applies no
compatibility shims). Exit status 77 when the reader (Debian:
python3-pefile) is not installed."""

import argparse
import sys
import xml.etree.ElementTree as ET

RT_MANIFEST = 24
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPAT = "{urn:schemas-microsoft-com:compatibility.v1}"
SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}


def version_strings(pe):
    found = {}
    for info in getattr(pe, "FileInfo", [[]])[0]:
        if info.Key == b"StringFileInfo":
            for table in info.StringTable:
                found.update({k.decode(): v.decode() for k, v in table.entries.items()})
    return found


def manifests(pe):
    """(id, bytes) of each RT_MANIFEST resource."""
    found = []
    resources = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for entry in resources.entries if resources is not None else []:
        if entry.id != RT_MANIFEST:
            continue
        for name in entry.directory.entries:
            for lang in name.directory.entries:
                data = lang.data.struct
                found.append((name.id, pe.get_data(data.OffsetToData, data.Size)))
    return found


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--exe", required=True)
    p.add_argument("--version", required=True)
    args = p.parse_args()
    try:
        import pefile
    except ImportError:
        print("pefile is not installed (python3-pefile): the resources were not read")
        return 77
    pe = pefile.PE(args.exe)
    failures = []
    want = {
        "FileVersion": args.version,
        "ProductVersion": args.version,
        "ProductName": "KOVA",
        "OriginalFilename": "kova.exe",
        "InternalName": "kova",
    }
    strings = version_strings(pe)
    for key, value in want.items():
        if strings.get(key) != value:
            failures.append("%s: %r, not %r" % (key, strings.get(key), value))
    if "directory lister" not in strings.get("FileDescription", ""):
        failures.append("FileDescription: %r" % strings.get("FileDescription"))
    if not strings.get("LegalCopyright", "").startswith("Copyright"):
        failures.append("LegalCopyright: %r" % strings.get("LegalCopyright"))
    parts = [int(x) for x in args.version.split(".")] + [0, 0, 0]
    words = [(parts[0] << 16) | parts[1], (parts[2] << 16) | parts[3]]
    fixed = pe.VS_FIXEDFILEINFO[0] if getattr(pe, "VS_FIXEDFILEINFO", None) else None
    if fixed is None or [fixed.FileVersionMS, fixed.FileVersionLS] != words or \
            [fixed.ProductVersionMS, fixed.ProductVersionLS] != words:
        failures.append("the binary version words are not %s" % args.version)

    found = manifests(pe)
    if [i for i, _ in found] != [1]:
        failures.append("manifest resources: %s (one, numbered 1, wanted)" % [i for i, _ in found])
    else:
        root = ET.fromstring(found[0][1])
        levels = [e.get("level") for e in root.iter(ASM_V3 + "requestedExecutionLevel")]
        if levels != ["asInvoker"]:
            failures.append("requestedExecutionLevel: %s" % levels)
        declared = {e.get("Id") for e in root.iter(COMPAT + "supportedOS")}
        if declared != set(SUPPORTED_OS):
            failures.append("supportedOS: %s" % sorted(declared))
        identity = root.find("{urn:schemas-microsoft-com:asm.v1}assemblyIdentity")
        if identity is None or identity.get("version") != ".".join(str(x) for x in parts[:4]):
            failures.append("assemblyIdentity: %s" % (identity.attrib if identity is not None else None))
    if failures:
        print("\n".join(failures))
        return 1
    print("kova.exe: version %s in its resource, manifest asInvoker for %s" %
          (args.version, ", ".join(SUPPORTED_OS.values())))
    return 0


if __name__ == "__main__":
    sys.exit(main())
