import { useEffect, useRef, useState, type ChangeEvent } from "react";
import { mapImageAccept } from "../frame/accepts";
import { Dialog } from "../frame/Dialog";
import { useAppState, useStore } from "../state/useAppState";
import { assignSignCode, filterSignCodes, removeSign } from "./signOperations";
import { uploadSignImage } from "./signUpload";

/** Gives the dialog's record a catalogue code, an own code or an own picture, or removes its sign. */
export function TacticalSignDialog() {
  const store = useStore();
  const search = useAppState((s) => s.signSearch);
  const ownCode = useAppState((s) => s.ownSignCode);
  // The manager's message line lies behind the dialog, so a refused picture is said here too.
  const [refusal, setRefusal] = useState("");
  const refusalLine = useRef<HTMLParagraphElement>(null);
  // The body scrolls; the refusal stands under the upload row, which may lie at its lower edge.
  useEffect(() => refusalLine.current?.scrollIntoView({ block: "nearest" }), [refusal]);

  function choosePicture(event: ChangeEvent<HTMLInputElement>) {
    const file = event.target.files?.[0];
    event.target.value = "";
    if (!file) return;
    setRefusal("");
    void uploadSignImage(store, file).then((text) => setRefusal(text ?? ""));
  }

  return (
    <Dialog className="tactical-sign-modal" kicker="Darstellung" title="Taktisches Zeichen einfügen" onClose={() => store.set({ signTarget: null })}>
      <div className="sign-modal-body">
        <input
          type="search"
          className="catalog-search"
          placeholder="Zeichen oder Bezeichnung suchen …"
          value={search}
          onChange={(event) => store.set({ signSearch: event.target.value })}
        />
        <div className="tactical-sign-grid">
          {filterSignCodes(search).map((entry) => (
            <button key={entry.code} type="button" onClick={() => store.set((s) => assignSignCode(s, entry.code))}>
              <span className="tactical-sign-preview">{entry.code}</span>
              <strong>{entry.label}</strong>
            </button>
          ))}
        </div>
        <div className="custom-sign">
          <div>
            <strong>Eigenes Zeichen</strong>
            <small>Bis zu sechs Buchstaben oder Ziffern</small>
          </div>
          <input
            type="text"
            aria-label="Eigenes Zeichen"
            maxLength={6}
            placeholder="z. B. GW-H"
            value={ownCode}
            onChange={(event) => store.set({ ownSignCode: event.target.value })}
          />
          <button type="button" disabled={ownCode.trim() === ""} onClick={() => store.set((s) => assignSignCode(s, s.ownSignCode))}>
            Übernehmen
          </button>
        </div>
        <div className="sign-upload">
          <div>
            <strong>Eigene Grafik hochladen</strong>
            <small>PNG, JPG/JPEG oder SVG · maximal 1,5 MB · wird im JSON-Export mitgespeichert</small>
          </div>
          <label className="upload-button">
            Bild auswählen
            <input type="file" accept={mapImageAccept} onChange={choosePicture} />
          </label>
        </div>
        {refusal !== "" && (
          <p ref={refusalLine} className="sign-refusal" role="alert">
            {refusal}
          </p>
        )}
        <button type="button" className="remove-sign" onClick={() => store.set(removeSign)}>
          Zeichen entfernen
        </button>
      </div>
    </Dialog>
  );
}
