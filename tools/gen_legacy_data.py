#!/usr/bin/env python3
"""Writes the program's "legacy.zbdata" (the id tables for reading older
files) from its readable source, project/data/legacy.json, after checking
that every table is present with its shape."""
import argparse
import json
import sys

# Key -> the JSON type its table has.
TABLES = {
    "legacy_model_id_05": dict, "legacy_model_id_06": dict, "legacy_model_id_100_demo": dict,
    "legacy_model_id": dict, "legacy_model_part": dict, "legacy_model_name": dict,
    "legacy_block_id": dict, "legacy_block_texture_name": dict, "legacy_block_05_textures": list,
    "legacy_block_07_demo_textures": list, "legacy_block_100_textures": list,
    "legacy_item_texture_name": dict, "legacy_biomes": dict, "legacy_biome_ids": dict,
    "legacy_model_names": dict, "legacy_model_states": dict, "legacy_model_state_values": dict,
    "legacy_block_names": dict, "legacy_block_states": dict, "legacy_block_state_values": dict,
    "legacy_particles": dict,
}


def fail(message):
    sys.exit("gen_legacy_data: " + message)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--data", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    with open(args.data, encoding="utf-8") as f:
        data = json.load(f)
    if not isinstance(data, dict):
        fail("the file is not a JSON object")
    for key, kind in TABLES.items():
        if not isinstance(data.get(key), kind):
            fail(f'"{key}" is missing or not a JSON {"object" if kind is dict else "array"}')
    for key, entry in data["legacy_block_id"].items():
        if not key.isdigit() or not 0 <= int(key) <= 255:
            fail(f'legacy_block_id: "{key}" is no block id 0 to 255')
        if not isinstance(entry, dict) or not isinstance(entry.get("id", ""), str):
            fail(f'legacy_block_id "{key}": an object with a text "id"')
    for key in data["legacy_biome_ids"]:
        if not key.lstrip("-").isdigit():
            fail(f'legacy_biome_ids: "{key}" is no number')
    text = json.dumps(data, separators=(",", ":"), ensure_ascii=False)
    with open(args.out, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
